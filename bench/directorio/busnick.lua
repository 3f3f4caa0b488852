-- busnick.pl as the client posts it: the nick and today's date field.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.body = "nick=ana&fec=" .. os.getenv("FEC")
