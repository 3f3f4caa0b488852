-- addnick.pl as the client posts it at start-up, for a nick logged in from this address.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.body = "nick=ana&ip=10.0.0.5&fec=" .. os.getenv("FEC")
