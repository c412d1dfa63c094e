#!/usr/bin/env python3
"""Attacks a running kelvaro-service from outside, as a stranger on the network would, and prints
what held: guessed codes, contact data of others, logins by public ids, slow senders, slow and
impossible bodies, idle connections, wrong-password floods and overlong texts.

    tools/attack.py [--url http://127.0.0.1:8620] [--phonekey 520831] [--known-code 123456]

Run it against a service with its demo data (`kelvaro-service --data /tmp/x --sms-code 123456`
gives --known-code). It leaves marks: codes sent, failed logins counted (the accounts hr10-hr13 and
this address wait a while), and an hour of code sends used up for this address. Against a service on
the loopback, the connections that hold the service up come from 127.0.0.2, another client than the
one whose searches are timed (127.0.0.1); elsewhere they come from this machine like the searches.
"""
import argparse
import http.client
import json
import socket
import statistics
import threading
import time
import urllib.parse

ARGS = None
RESULTS = []


def encode(value):
    return value.replace("%", "%25").replace("&", "%26").replace("+", "%2B").replace("=", "%3D")


def post(fields, cookie=None, timeout=30):
    """One script request: (json reply or None, Set-Cookie values, seconds taken)."""
    url = urllib.parse.urlparse(ARGS.url)
    body = "&&".join(f"{k}={encode(v)}" for k, v in [("phonekey", ARGS.phonekey)] + list(fields))
    headers = {"Content-Type": "application/x-www-form-urlencoded"}
    if cookie:
        headers["Cookie"] = cookie
    started = time.monotonic()
    connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=timeout)
    try:
        connection.request("POST", "/sphone/index.php", body.encode(), headers)
        response = connection.getresponse()
        data = response.read()
        cookies = [v.split(";")[0] for k, v in response.getheaders() if k.lower() == "set-cookie"]
        try:
            reply = json.loads(data)
        except ValueError:
            reply = None
        return reply, cookies, time.monotonic() - started
    except (OSError, http.client.HTTPException):
        return None, [], time.monotonic() - started
    finally:
        connection.close()


def message(reply):
    return reply.get("errormsg", "") if reply else "(no reply)"


def report(item, what, held, detail):
    RESULTS.append(held)
    print(f"item {item}: {what}: {'HELD' if held else 'FAILED'} ({detail})")


def search(timeout=30):
    return post([("mact", "jobs"), ("key", "Java"), ("start", "0"), ("row", "10")], timeout=timeout)


def attackerConnection():
    """A connection from the attacking client: 127.0.0.2 when the service is on the loopback."""
    url = urllib.parse.urlparse(ARGS.url)
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if url.hostname in ("127.0.0.1", "localhost"):
        s.bind(("127.0.0.2", 0))
    s.connect((url.hostname, url.port or 80))
    return s


# ---- 1. codes

def codes():
    mobile = "13800138001"
    post([("mact", "login"), ("act", "send_code"), ("mobile", mobile)])
    answers = [message(post([("mact", "login"), ("act", "phone_login"), ("mobile", mobile),
                             ("verifycode", f"{n:06d}")])[0]) for n in range(1, 7)]
    report(1, "six wrong SMS login codes", answers[-1] == "验证码错误次数过多，请重新获取验证码",
           f"the sixth answered \"{answers[-1]}\"")
    if ARGS.known_code:
        right = message(post([("mact", "login"), ("act", "phone_login"), ("mobile", mobile),
                              ("verifycode", ARGS.known_code)])[0])
        report(1, "the right code after five wrong ones", right != "",
               f"answered \"{right or 'logged in'}\"")
    # A reset code of someone else's address, guessed from another device (no reset cookie).
    post([("mact", "setpwd"), ("act", "email"), ("pact", "send_code"), ("email", "hr@kelvaro.example")])
    guesses = [ARGS.known_code] if ARGS.known_code else []
    guesses += [f"{n:06d}" for n in range(100000, 100020)]
    verified = 0
    for code in guesses:
        reply = post([("mact", "setpwd"), ("act", "email"), ("pact", "verify_code"), ("verifycode", code)])[0]
        verified += 1 if reply and reply.get("status") == 1 else 0
    report(1, f"{len(guesses)} reset codes tried without the device that asked", verified == 0,
           f"{verified} verified")


def codeSends():
    refused = None
    for i in range(40):
        reply = post([("mact", "reg"), ("act", "send_code"), ("utype", "2"), ("mobile", f"1350009{i:04d}")])[0]
        if reply and reply.get("status") == 0 and "次数过多" in message(reply):
            refused = i + 1
            break
    report(1, "codes asked for 40 numbers from one address", refused is not None,
           f"refused from send {refused}" if refused else "all sent")


# ---- 2. contact data

def contacts():
    pairs = 0
    shown = 0
    for pid in range(1, 41):
        reply = post([("mact", "show_resume"), ("pid", str(pid))])[0]
        if not reply or reply.get("status") != 1:
            continue
        shown += 1
        info = reply["data"].get("info", {})
        contact = reply["data"].get("contact")
        if info.get("telephone") or info.get("email") or isinstance(contact, dict):
            pairs += 1
    report(2, f"contact data of {shown} public resumes read as a guest", pairs == 0, f"{pairs} pairs collected")


# ---- 3. login by a public id

def publicIds():
    reply, cookies, _ = post([("mact", "login"), ("act", "username_login"), ("agency_id", "2709531023")])
    report(3, "login by the public Weibo uid alone", not cookies and reply and reply.get("status") == 0,
           f"\"{message(reply)}\", {len(cookies)} cookies")
    reply, cookies, _ = post([("mact", "sina_login"), ("act", "sina"), ("agency_id", "2709531023"),
                              ("access_token", "2.00forgedWeiboToken")])
    report(3, "Weibo login with a forged token", not cookies and reply and reply.get("status") == 0,
           f"\"{message(reply)}\"")
    reply, cookies, _ = post([("mact", "login"), ("act", "username_login"), ("agency_id", "QQDEMO0001"),
                              ("userpwd", "k1." + "0" * 64)])
    report(3, "login by the QQ open id with a made-up access key", not cookies and reply and reply.get("status") == 0,
           f"\"{message(reply)}\"")


# ---- 5. slow senders

def slowSenders():
    senders = []
    for _ in range(64):
        s = attackerConnection()
        s.sendall(b"POST /sphone/index.php HTTP/1.1\r\nHost: x\r\nContent-Length: 400\r\n")
        s.setblocking(False)
        senders.append(s)
    stop = threading.Event()
    gone = set()

    def trickle():
        while not stop.is_set() and len(gone) < len(senders):
            for i, s in enumerate(senders):
                if i in gone:
                    continue
                try:
                    if s.recv(256) == b"":
                        gone.add(i)
                        continue
                except BlockingIOError:
                    pass
                except OSError:
                    gone.add(i)
                    continue
                try:
                    s.send(b"X")
                except OSError:
                    gone.add(i)
            stop.wait(1.0)

    thread = threading.Thread(target=trickle)
    thread.start()
    time.sleep(1.5)
    times = [search()[2] for _ in range(5)]
    report(5, "job searches while 64 clients send a byte a second", max(times) < 1.0,
           f"slowest {max(times) * 1000:.0f} ms, median {statistics.median(times) * 1000:.0f} ms")
    started = time.monotonic()
    while len(gone) < len(senders) and time.monotonic() - started < 40:
        time.sleep(0.5)
    stop.set()
    thread.join()
    for s in senders:
        s.close()
    report(5, "slow senders dropped", len(gone) == len(senders),
           f"{len(gone)} of {len(senders)} within {time.monotonic() - started + 1.5:.0f} s")


# ---- slow and impossible bodies, idle connections

def holding(starts, seconds=8):
    """Opens a connection per start, sends what it takes of the start at once and then a byte a second,
    and meanwhile times a search every half second: (search times, first reply of each connection)."""
    senders = []
    for start in starts:
        s = attackerConnection()
        s.setblocking(False)
        try:
            s.send(start)
        except OSError:
            pass
        senders.append(s)
    replies = [b""] * len(senders)
    stop = threading.Event()

    def trickle():
        while not stop.is_set():
            for i, s in enumerate(senders):
                try:
                    got = s.recv(256)
                    if not replies[i]:
                        replies[i] = got or b"(closed)"
                except BlockingIOError:
                    pass
                except OSError:
                    replies[i] = replies[i] or b"(reset)"
                try:
                    s.send(b"0")
                except OSError:
                    pass
            stop.wait(1.0)

    thread = threading.Thread(target=trickle)
    thread.start()
    time.sleep(1.0)
    times = []
    started = time.monotonic()
    while time.monotonic() - started < seconds:
        times.append(search(timeout=15)[2])
        time.sleep(0.5)
    stop.set()
    thread.join()
    for s in senders:
        s.close()
    return times, replies


def statuses(replies):
    counts = {}
    for reply in replies:
        key = reply.split(b"\r\n")[0].decode("latin-1")[:12] if reply.startswith(b"HTTP/") else \
            (reply.decode("latin-1") or "(nothing)")
        counts[key] = counts.get(key, 0) + 1
    return ", ".join(f"{n} {key}" for key, n in sorted(counts.items()))


def slowBodies():
    head = b"POST /sphone/index.php HTTP/1.1\r\nHost: x\r\n"
    upload = (head + b"Content-Type: multipart/form-data; boundary=0xKhTmLbOuNdArY\r\n"
              b"Content-Length: 32505856\r\n\r\n--0xKhTmLbOuNdArY\r\n" + b"v" * 100 * 1024)
    attacks = [
        ("40 uploads declaring 31 MB, 100 KB sent, then a byte a second", upload),
        ("40 chunked bodies", head + b"Transfer-Encoding: chunked\r\n\r\n400\r\n" + b"c" * 100),
        ("40 bodies of length -5", head + b"Content-Length: -5\r\n\r\nmact="),
    ]
    for what, start in attacks:
        times, replies = holding([start] * 40)
        report(3, f"job searches while {what}", max(times) < 1.0,
               f"slowest {max(times) * 1000:.0f} ms, median {statistics.median(times) * 1000:.0f} ms of "
               f"{len(times)}; the attackers got: {statuses(replies)}")
    # Impossible lengths are answered at once, before any body byte.
    cases = [(b"Content-Length: -5\r\n", b"400"), (b"Content-Length: 5\r\nContent-Length: 6\r\n", b"400"),
             (b"Content-Length: 12abc\r\n", b"400"), (b"Transfer-Encoding: chunked\r\n", b"411"),
             (b"Content-Length: 99999999999999999999\r\n", b"413"), (b"Content-Length: 2097152\r\n", b"413"),
             (b"Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 41943040\r\n", b"413")]
    right = 0
    answers = []
    for headers, status in cases:
        s = attackerConnection()
        s.settimeout(2.0)
        s.sendall(head + headers + b"\r\n")
        try:
            got = s.recv(256)
        except OSError:
            got = b""
        s.close()
        answers.append(got.split(b"\r\n")[0].decode("latin-1")[9:12] or "none")
        right += 1 if got.startswith(b"HTTP/1.1 " + status) else 0
    report(3, f"{len(cases)} impossible lengths answered within 2 s without their body", right == len(cases),
           f"{right} right: {' '.join(answers)}")
    # Idle connections: more than the service serves at once, from one address.
    idle = []
    for _ in range(600):
        try:
            idle.append(attackerConnection())
        except OSError:
            break
    gone = set()

    def look():
        for i, s in enumerate(idle):
            if i in gone:
                continue
            s.setblocking(False)
            try:
                s.recv(256)  # a refusal, or the end of the connection
                gone.add(i)
            except BlockingIOError:
                pass
            except OSError:
                gone.add(i)

    time.sleep(1.0)
    look()
    refused = len(gone)
    times = [search(timeout=15)[2] for _ in range(5)]
    report(3, f"job searches while {len(idle)} idle connections are open", max(times) < 1.0,
           f"slowest {max(times) * 1000:.0f} ms, median {statistics.median(times) * 1000:.0f} ms; "
           f"{refused} of them refused or closed within a second")
    time.sleep(6.0)
    look()
    for s in idle:
        s.close()
    report(3, "idle connections closed", len(gone) == len(idle), f"{len(gone)} of {len(idle)} within 7 s")


# ---- 6. wrong passwords

def wrongPasswords():
    quiet = [search()[2] for _ in range(10)]
    stop = threading.Event()
    sent = [0]

    def flood(name):
        while not stop.is_set():
            post([("mact", "login"), ("act", "username_login"), ("username", name), ("password", "wrong-1")])
            sent[0] += 1

    threads = [threading.Thread(target=flood, args=(f"hr1{i}",)) for i in range(4)]
    for t in threads:
        t.start()
    time.sleep(0.5)
    loaded = [search()[2] for _ in range(20)]
    # Enough wrong passwords that each account is past its allowance.
    deadline = time.monotonic() + 30
    while sent[0] < 32 and time.monotonic() < deadline:
        loaded.append(search()[2])
    stop.set()
    for t in threads:
        t.join()
    report(6, "job searches while 4 clients send wrong passwords",
           statistics.median(loaded) < max(0.1, 5 * statistics.median(quiet)),
           f"median {statistics.median(quiet) * 1000:.1f} ms quiet, {statistics.median(loaded) * 1000:.1f} ms "
           f"under {sent[0]} wrong logins")
    answer = message(post([("mact", "login"), ("act", "username_login"), ("username", "hr10"),
                           ("password", "demo123")])[0])
    report(6, "the right password of an account under attack", "登录失败次数过多" in answer, f"\"{answer}\"")


# ---- 7. overlong texts

def overlong():
    reply = post([("mact", "simple_operation"), ("act", "add"), ("jobname", "服务员"), ("comname", "c" * 900 * 1024),
                  ("amount", "1"), ("subsite_id", "4"), ("district", "104"), ("detailed", "x"),
                  ("contact", "王"), ("tel", "13911112222"), ("pwd", "5678"), ("validity", "15")])[0]
    report(7, "a micro job post with a 900 KB company name", reply is not None and reply.get("status") == 0,
           f"\"{message(reply)}\"")
    reply = post([("mact", "login"), ("act", "username_login"), ("username", "person05"), ("password", "demo123"),
                  ("imei", "i" * 5000)])[0]
    report(7, "a login with a 5,000-character device id", reply is not None and reply.get("status") == 0,
           f"\"{message(reply)}\"")
    reply = post([("mact", "edit_resume_baseinfo"), ("act", "save"), ("username", "person05"),
                  ("userpwd", "demo123"), ("pid", "3"), ("residence", "京" * 5000)])[0]
    report(7, "a resume's residence of 5,000 characters", reply is not None and reply.get("status") == 0,
           f"\"{message(reply)}\"")
    pages = [len(json.dumps(post([("mact", "simple_list"), ("start", "0"), ("row", "10")])[0] or {}))]
    report(7, "the first micro job page", pages[0] < 64 * 1024, f"{pages[0]} bytes")


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--url", default="http://127.0.0.1:8620")
    parser.add_argument("--phonekey", default="520831")
    parser.add_argument("--known-code", default="", help="the service's --sms-code, when it has one")
    ARGS = parser.parse_args()
    if search()[0] is None:
        raise SystemExit(f"no service answers at {ARGS.url}")
    for step in (contacts, publicIds, overlong, codes, slowSenders, slowBodies, wrongPasswords, codeSends):
        step()
    print(f"{sum(RESULTS)} of {len(RESULTS)} held")
    raise SystemExit(0 if all(RESULTS) else 1)


if __name__ == "__main__":
    main()
