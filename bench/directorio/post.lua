-- A POST as the client makes it, its form body taken from CUERPO.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.body = os.getenv("CUERPO")
