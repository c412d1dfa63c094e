#!/usr/bin/env python3
"""Attacks a running kelvaro-service from outside, as a stranger on the network would, and prints
what held: guessed codes, contact data of others, logins by public ids, outside-login tokens made from
public text, slow senders, slow and impossible bodies, idle connections, wrong-password floods,
overlong texts and uploads (files kept after they are replaced, storage, what the bytes are).

    tools/attack.py [--url http://127.0.0.1:8620] [--phonekey 520831] [--known-code 123456]

Run it against a service with its demo data (`kelvaro-service --data /tmp/x --sms-code 123456`
gives --known-code; `--session-ttl 3` too, with --session-ttl 3 here, tries the logout of an idle
session). It leaves marks: codes sent, failed logins counted (the accounts hr10-hr22 and several
loopback addresses wait a while), person18's password reset to "owner1", members f<n>x<i>x<j>
registered, a micro job post, an hour of code sends used up for this address, person07's resume video, person06's avatar
and video replaced, a few outside accounts made at the stand-in providers, hot word rows, and (where
a GET still deletes) a job of demo_company gone; the avatars of person01-person11 replaced, feedback,
jobs of hr13-hr15 published and deleted, micro job posts, and with --data 20,000 jobs of demo_company
put in the store. With --data (and --service) it also reads what only
the machine shows: --last-code, the hot word rows and the modes of the data folder's files. The connections
that hold the service up come from 127.0.0.2, another client than the one whose searches are timed
(127.0.0.1), and the items of the second round send from loopback addresses of their own
(127.0.x.y), so the service must listen on the loopback.

The fourth round holds connections open from a few addresses in four ways (kept-alive connections
sending a tiny request a second, heads declaring the largest upload, a large file asked for and never
read, bodies declared and never sent) while a bystander's job search is timed, then holds 4,000
connections open from 8 addresses and reads the service's resident memory (from /proc: the service
must run on this machine; start it with --connections-per-address 600 so that each address may hold
its 500), and checks byte ranges past a file's end, several ranges, the data folder's mode (--data) and
that no code reaches the service's standard error (--service-stderr, the file it goes to).

The fifth round has 100 readers take 1 KB of a 1 MB file and leave (by a reset, then by a close),
holds 2,000 connections from 40 addresses declaring 31 MB uploads and sending nothing while a newcomer's
search is timed, guesses the names of a private resume's new files, logs in with names of 1 MB, downloads
resumes as a new company, floods keyword searches with control characters beside a bystander's (start
the service with --seed-scale 100 for it, and on 2-3 processors: `taskset -c 0-2 kelvaro-service …`),
logs in 300 times, remarks 200 times, looks at the log's files (--data) and standard error
(--service-stderr), and asks for codes from 39 addresses of one IPv6 /64 (--ipv6-url of a service
started with `--bind ::`, --ipv6-prefix of a /64 routed to this machine).
"""
import argparse
import hashlib
import hmac
import http.client
import json
import math
import random
import secrets
import socket
import statistics
import struct
import threading
import time
import urllib.parse
import zlib

ARGS = None
RESULTS = []


def encode(value):
    return value.replace("%", "%25").replace("&", "%26").replace("+", "%2B").replace("=", "%3D")


def post(fields, cookie=None, timeout=30, source=None):
    """One script request: (json reply or None, Set-Cookie values, seconds taken). `source`: the local
    address to send from (another client on the loopback: 127.0.0.x)."""
    url = urllib.parse.urlparse(ARGS.url)
    body = "&&".join(f"{k}={encode(v)}" for k, v in [("phonekey", ARGS.phonekey)] + list(fields))
    headers = {"Content-Type": "application/x-www-form-urlencoded"}
    if cookie:
        headers["Cookie"] = cookie
    started = time.monotonic()
    connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=timeout,
                                            source_address=(source, 0) if source else None)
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


# ---- outside logins: tokens made from what is public, and the providers' own sign-in

def providerPost(provider, action, fields, timeout=30):
    """A form to the stand-in provider: (HTTP status, json reply or None)."""
    url = urllib.parse.urlparse(ARGS.url)
    body = urllib.parse.urlencode(fields)
    connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=timeout)
    try:
        connection.request("POST", f"/provider/{provider}/{action}", body.encode(),
                           {"Content-Type": "application/x-www-form-urlencoded"})
        response = connection.getresponse()
        data = response.read()
        try:
            return response.status, json.loads(data)
        except ValueError:
            return response.status, None
    except (OSError, http.client.HTTPException):
        return 0, None
    finally:
        connection.close()


def tokenUnder(key, provider, ident):
    return "pt1." + hmac.new(key.encode(), f"{provider}:{ident}".encode(), hashlib.sha256).hexdigest()


def forgedOutsideTokens():
    # Keys anyone can read or guess: the one the public source once shared with the login kits, the
    # client key, nothing, the service's name.
    keys = ["kelvaro-stand-in-login-providers", ARGS.phonekey, "", "kelvaro"]
    accounts = [("qq_login", "qq", "qq", "QQDEMO0001"), ("sina_login", "sina", "weibo", "2709531023"),
                ("taobao_login", "taobao", "taobao", "2200000001")]
    opened = []
    for key in keys:
        for mact, act, provider, ident in accounts:
            reply, cookies, _ = post([("mact", mact), ("act", act), ("agency_id", ident), ("nickname", "x"),
                                      ("access_token", tokenUnder(key, provider, ident))])
            if cookies or (reply and reply.get("status") == 1):
                who = (reply.get("data") or {}).get("username", "no member yet") if reply else "?"
                opened.append(f"{provider} ({who}) under \"{key}\"")
    report("2.1", f"outside logins with {len(keys) * len(accounts)} tokens made from public keys", not opened,
           f"{len(opened)} taken" + (": " + ", ".join(opened[:3]) if opened else ""))
    url = urllib.parse.urlparse(ARGS.url)
    shown = 0
    for key in keys:
        connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=30)
        try:
            token = tokenUnder(key, "weibo", "2709531023")
            connection.request("GET", f"/2/users/show.json?access_token={token}&uid=2709531023")
            response = connection.getresponse()
            shown += 1 if response.status == 200 and "爱跑步的小王".encode() in response.read() else 0
        except (OSError, http.client.HTTPException):
            pass
        finally:
            connection.close()
    report("2.1", f"Weibo user lookups with {len(keys)} tokens made from public keys", shown == 0,
           f"{shown} answered the user")


def outsidePasswordGuesses():
    # An outside account of someone else's, with a password the attacker does not know.
    status, made = providerPost("weibo", "register", {"nickname": "victim", "password": secrets.token_hex(6)})
    if status != 200 or not made or not made.get("id"):
        report("2.1", "password guesses at the Weibo provider", False, f"no provider to make an account at ({status})")
        return
    guesses = ["123456", "password", "demo123", "qwerty", "111111", "abc123", "12345678", "123123", "iloveyou",
               "000000", "weibo123", "victim1", "1q2w3e", "654321", "admin123", "passw0rd", "welcome", "666666",
               "888888", "121212"]
    tokens = 0
    waited = 0
    for guess in guesses:
        status, reply = providerPost("weibo", "authorize", {"account": made["id"], "password": guess})
        tokens += 1 if reply and reply.get("access_token") else 0
        waited += 1 if status == 429 else 0
    report("2.1", f"{len(guesses)} password guesses at one Weibo account", tokens == 0 and waited > 0,
           f"{tokens} tokens, {waited} told to wait")
    made = 0
    refused = None
    for i in range(30):
        status, _ = providerPost("qq", "register", {"nickname": f"flood{i}", "password": "secret1"})
        if status == 429:
            refused = i + 1
            break
        made += 1 if status == 200 else 0
    report("2.1", "new outside accounts asked for from one address", refused is not None,
           f"refused from request {refused}" if refused else f"{made} made")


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

    checked = {}

    def flood(name):
        while not stop.is_set():
            reply = post([("mact", "login"), ("act", "username_login"), ("username", name), ("password", "wrong-1")])[0]
            sent[0] += 1
            if message(reply) == "用户名或密码错误":
                checked[name] = checked.get(name, 0) + 1

    threads = [threading.Thread(target=flood, args=(f"hr1{i}",)) for i in range(4)]
    started = time.monotonic()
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
    seconds = time.monotonic() - started
    # Past the allowance each check waits twice as long as the one before: a guesser gets a handful
    # more in the seconds it tries, not one per request.
    allowed = 5 + math.ceil(math.log2(seconds + 1)) + 1
    report(6, "passwords checked per account under the flood", max(checked.values(), default=0) <= allowed,
           f"at most {max(checked.values(), default=0)} of {sent[0]} checked for one account in {seconds:.1f} s "
           f"(allowed {allowed})")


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


# ---- uploads

UPLOAD_PERSON = ("person06", "demo123")  # uid 8, its resume 8
# A member of its own for the share of stored files: person06 has used most of its day's uploads by then.
SHARE_PERSON = ("person07", "demo123")  # uid 9, its resume 9


def fetch(path, headers=None):
    """A GET of a file: (status, headers as a dict with lowercase names, body)."""
    url = urllib.parse.urlparse(ARGS.url)
    connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=60)
    try:
        connection.request("GET", path, headers=headers or {})
        response = connection.getresponse()
        return response.status, {k.lower(): v for k, v in response.getheaders()}, response.read()
    except (OSError, http.client.HTTPException):
        return 0, {}, b""
    finally:
        connection.close()


def upload(fields, part, filename, data, cookie, source=None):
    """A multipart upload as the client sends it: the json reply or None."""
    boundary = "0xKhTmLbOuNdArY"
    body = b""
    for name, value in [("phonekey", ARGS.phonekey)] + list(fields):
        body += (f"--{boundary}\r\nContent-Disposition: form-data; name=\"{name}\"\r\n\r\n{value}\r\n").encode()
    body += (f"--{boundary}\r\nContent-Disposition: form-data; name=\"{part}\"; filename=\"{filename}\"\r\n"
             f"Content-Type: image/png\r\n\r\n").encode() + data + f"\r\n--{boundary}--\r\n".encode()
    url = urllib.parse.urlparse(ARGS.url)
    connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=120,
                                            source_address=(source, 0) if source else None)
    try:
        connection.request("POST", "/sphone/index.php", body,
                           {"Content-Type": f"multipart/form-data; boundary={boundary}", "Cookie": cookie})
        return json.loads(connection.getresponse().read())
    except (OSError, http.client.HTTPException, ValueError):
        return None
    finally:
        connection.close()


def loggedIn(username, password):
    cookies = post([("mact", "login"), ("act", "username_login"), ("username", username),
                    ("password", password)])[1]
    return "; ".join(cookies)


def address(reply, key):
    value = (reply or {}).get("data") or {}
    value = value.get(key, "") if isinstance(value, dict) else ""
    return value[value.find("/data/"):] if "/data/" in value else ""


def pngChunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, pixels=True):
    """A PNG of a width and height; with pixels only when it is small."""
    header = pngChunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    rows = zlib.compress((b"\0" + b"\x80" * 3 * width) * height) if pixels else zlib.compress(b"\0")
    return b"\x89PNG\r\n\x1a\n" + header + pngChunk(b"IDAT", rows) + pngChunk(b"IEND", b"")


def seededVideo(size):
    """A seeded video of the service made up to `size` bytes by a free box after its last box."""
    status, _, video = fetch(seededFile(18, "video_url"))
    if status != 200 or len(video) < 8:
        return b""
    return video + struct.pack(">I", size - len(video)) + b"free" + b"\0" * (size - len(video) - 8)


def reUploads():
    username, password = UPLOAD_PERSON
    cookie = loggedIn(username, password)
    fields = [("mact", "edit_resume_video"), ("username", username), ("act", "save"), ("pid", "8"),
              ("userpwd", password)]
    # Eleven of 20 MB: together within what a member may upload in a day.
    video = seededVideo(20 * 1000 * 1000)
    if not video:
        report("uploads", "re-uploads of a video", False, "no seeded video to start from")
        return
    addresses = []
    started = time.monotonic()
    for _ in range(11):
        addresses.append(address(upload(fields, "video_url", "20240521093015.mp4", video, cookie), "video_url"))
    seconds = time.monotonic() - started
    kept = sum(1 for a in addresses[:-1] if a and fetch(a, {"Range": "bytes=0-0"})[0] in (200, 206))
    report("uploads", "10 re-uploads of a 20 MB video", all(addresses) and kept == 0,
           f"{kept} of 10 replaced files still served, the last {'served' if addresses[-1] else 'refused'}, "
           f"{seconds:.1f} s")
    avatars = [address(upload([("mact", "avatar_photo"), ("username", username), ("act", "avatar"),
                               ("userpwd", password)], "uploadedfile", "filename0.png", png(64, 64), cookie),
                       "photo_img") for _ in range(10)]
    kept = sum(1 for a in avatars[:-1] if a and fetch(a)[0] == 200)
    report("uploads", "10 re-uploads of an avatar", all(avatars) and kept == 0,
           f"{kept} of 9 replaced files still served")


def storageCap():
    username, password = SHARE_PERSON
    cookie = loggedIn(username, password)
    resume = [("fullname", "林晓"), ("sex_cn", "女"), ("birthdate", "1996-03-08"), ("education", "5"),
              ("education_cn", "本科"), ("major", "2"), ("major_cn", "软件工程"), ("experience", "3"),
              ("experience_cn", "1-3年"), ("residence", "北京/朝阳区"), ("telephone", "13600000001"),
              ("email", "linxiao@example.com"), ("current", "1"), ("current_cn", "目前正在找工作"),
              ("nature", "1"), ("nature_cn", "全职"), ("trade", "1,2"), ("trade_cn", "计算机软件,互联网/电子商务"),
              ("intention_jobs_id", "2.21.211"), ("intention_jobs", "Java开发工程师"), ("wage", "6"),
              ("wage_cn", "8000-12000元/月"), ("subsite_id", "4"), ("district", "104"), ("sdistrict", "0"),
              ("district_cn", "北京/海淀区")]
    pids = ["9"]
    for _ in range(2):
        reply = post([("mact", "create_resume"), ("username", username), ("userpwd", password), ("act", "add")]
                     + resume, cookie)[0]
        if reply and reply.get("status") == 1:
            pids.append(str(reply["data"]["pid"]))
    video = seededVideo(29 * 1000 * 1000)
    answers = []
    for pid in pids:
        reply = upload([("mact", "edit_resume_video"), ("username", username), ("act", "save"), ("pid", pid),
                        ("userpwd", password)], "video_url", "20240521093015.mp4", video, cookie)
        answers.append(message(reply) if reply and reply.get("status") == 0 else "stored")
    report("uploads", f"29 MB videos to {len(pids)} resumes of one member",
           answers == ["stored", "stored", "上传文件总大小不能超过64M"], ", ".join(f'"{a}"' for a in answers))
    # A resume deleted with its video: the video goes too.
    if len(pids) > 1:
        last = address(upload([("mact", "edit_resume_video"), ("username", username), ("act", "save"),
                               ("pid", pids[-1]), ("userpwd", password)], "video_url", "20240521093015.mp4",
                              seededVideo(2 * 1000 * 1000), cookie), "video_url")
        for pid in pids[1:]:
            post([("mact", "delete_resume"), ("username", username), ("userpwd", password), ("pid", pid)], cookie)
        status = fetch(last, {"Range": "bytes=0-0"})[0] if last else 0
        report("uploads", "the video of a deleted resume", bool(last) and status == 404, f"HTTP {status}")


def uploadKinds():
    username, password = UPLOAD_PERSON
    cookie = loggedIn(username, password)
    avatar = [("mact", "avatar_photo"), ("username", username), ("act", "avatar"), ("userpwd", password)]
    html = b"<html><body><script>alert(document.cookie)</script></body></html>"
    for what, data in [("a \"PNG\" whose body is HTML", b"\x89PNG\r\n\x1a\n" + html),
                       ("a PNG header followed by HTML", png(16, 16)[:33] + html),
                       ("a PNG declaring 100000 x 100000 pixels", png(100000, 100000, pixels=False))]:
        reply = upload(avatar, "uploadedfile", "filename0.png", data, cookie)
        stored = address(reply, "photo_img")
        kind = fetch(stored)[1].get("content-type", "") if stored else ""
        report("uploads", what, reply is not None and reply.get("status") == 0,
               f"\"{message(reply)}\"" + (f", served as {kind}" if stored else ""))
    noise = bytes(random.Random(6).getrandbits(8) for _ in range(256 * 1024))
    reply = upload([("mact", "edit_resume_video"), ("username", username), ("act", "save"), ("pid", "8"),
                    ("userpwd", password)], "video_url", "20240521093015.mp4", noise, cookie)
    report("uploads", "256 KB of random bytes named .mp4", reply is not None and reply.get("status") == 0,
           f"\"{message(reply)}\"")
    stored = address(upload(avatar, "uploadedfile", "filename0.png", png(16, 16), cookie), "photo_img")
    missing = []
    for path in [stored, seededFile(18, "photo_img"), seededFile(18, "video_url")]:
        status, headers, _ = fetch(path, {"Range": "bytes=0-15"}) if path else (0, {}, b"")
        if headers.get("x-content-type-options", "").lower() != "nosniff":
            missing.append(f"{path or 'the upload'} ({status})")
    report("uploads", "served files marked nosniff", not missing, "; ".join(missing) or "all three")


# ---- second round: passwords, failed logins, password resets, logout (items R2.2, R2.4, R2.5, R2.7,
# R2.8). Each sends from loopback addresses of its own, so the limits it runs into hold up no other item.

def login(name, password, source):
    return post([("mact", "login"), ("act", "username_login"), ("username", name), ("password", password)],
                source=source)


def resetFromAnotherDevice():
    if not ARGS.known_code:
        print("item R2.2: skipped (needs --known-code)")
        return
    email = "person18@example.com"
    send = [("mact", "setpwd"), ("act", "email"), ("pact", "send_code"), ("email", email)]
    _, cookies, _ = post(send, source="127.0.2.1")
    jar = "; ".join(cookies)
    owner = message(post([("mact", "setpwd"), ("act", "email"), ("pact", "verify_code"),
                          ("verifycode", ARGS.known_code)], cookie=jar, source="127.0.2.1")[0])
    setting = [("mact", "setpwd"), ("act", "email"), ("pact", "set_password"), ("password", "taken1"),
               ("password_two", "taken1"), ("email", email)]
    stranger = post(setting, source="127.0.2.2")[0]
    report("R2.2", "a reset verified by the owner, finished from another device",
           stranger is not None and stranger.get("status") == 0, f"\"{message(stranger)}\"")
    done = message(post(setting[:3] + [("password", "owner1"), ("password_two", "owner1"), ("email", email)],
                        cookie=jar, source="127.0.2.1")[0])
    again = post(setting, cookie=jar, source="127.0.2.1")[0]
    report("R2.2", "the same reset finished a second time", again is not None and again.get("status") == 0,
           f"first \"{done}\", second \"{message(again)}\"")


def overlongPasswords():
    answers = [message(login("hr20", "x" * n, "127.0.4.1")[0]) for n in (65, 100, 300, 1000, 5000, 70, 90)]
    right = message(login("hr20", "demo123", "127.0.4.1")[0])
    report("R2.4", "7 wrong passwords of 65-5,000 characters, then the right one", "登录失败次数过多" in right,
           f"the right one answered \"{right or 'logged in'}\"")
    # Eight clients send long wrong passwords to accounts of their own while writes go on.
    stop = threading.Event()
    sent = [0]

    def flood(i):
        while not stop.is_set():
            login(f"hr{14 + i}", "p" * 65 + str(sent[0]), f"127.0.4.{10 + i}")
            sent[0] += 1

    threads = [threading.Thread(target=flood, args=(i,)) for i in range(8)]
    for t in threads:
        t.start()
    writes = []
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        writes.append(post([("mact", "loginout"), ("username", "nobody")], source="127.0.4.2", timeout=60)[2])
    stop.set()
    for t in threads:
        t.join()
    report("R2.4", "writes while 8 clients send long wrong passwords", max(writes) < 1.0,
           f"{len(writes)} logouts, slowest {max(writes) * 1000:.0f} ms, under {sent[0]} wrong logins")


def registrationFlood():
    quiet = [search()[2] for _ in range(20)]
    stop = threading.Event()
    counts = {"made": 0, "busy": 0, "other": 0}
    stamp = int(time.time())

    def flood(i):
        n = 0
        while not stop.is_set():
            started = time.monotonic()
            name = f"f{stamp % 100000}x{i}x{n}"
            reply = post([("mact", "reg"), ("utype", "2"), ("act", "email_reg"), ("username", name),
                          ("email", name + "@example.com"), ("password", "secret1"), ("password_two", "secret1")],
                         source=f"127.0.5.{1 + i}")[0]
            answer = message(reply)
            counts["made" if answer == "注册成功" else "busy" if "繁忙" in answer else "other"] += 1
            n += 1
            stop.wait(max(0.0, 1 / 6 - (time.monotonic() - started)))

    threads = [threading.Thread(target=flood, args=(i,)) for i in range(32)]
    for t in threads:
        t.start()
    time.sleep(1)
    loaded = [search()[2] for _ in range(60)]
    stop.set()
    for t in threads:
        t.join()
    report("R2.4", "job searches while 32 clients register 6 times a second each",
           statistics.median(loaded) < max(0.02, 5 * statistics.median(quiet)),
           f"median {statistics.median(quiet) * 1000:.1f} ms quiet, {statistics.median(loaded) * 1000:.1f} ms "
           f"loaded; {counts['made']} registered, {counts['busy']} refused as busy, {counts['other']} other")


def strangerLockout():
    answers = [message(login("hr21", f"guess{i}", "127.0.6.1")[0]) for i in range(38)]
    wrong = sum(1 for a in answers if a == "用户名或密码错误")
    owner = login("hr21", "demo123", "127.0.6.2")[0]
    report("R2.5", "the owner's right password after a stranger's 38 wrong ones",
           owner is not None and owner.get("status") == 1,
           f"{wrong} of 38 tried, the owner got \"{message(owner) or 'logged in'}\"")
    for i in range(25):
        login(f"person{i % 20 + 1:02d}", "wrong-1", "127.0.6.3")
    other = message(login("hr22", "demo123", "127.0.6.3")[0])
    report("R2.5", "one address trying 25 accounts, then another account", "登录失败次数过多" in other,
           f"\"{other or 'logged in'}\"")


def logoutKey():
    def keyWorks(key):
        reply = post([("mact", "personal_index"), ("username", "person19"), ("userpwd", key)], source="127.0.7.1")[0]
        return reply is not None and reply.get("status") == 1

    reply = login("person19", "demo123", "127.0.7.1")[0]
    key = (reply or {}).get("data", {}).get("userpwd", "") if reply and reply.get("status") == 1 else ""
    works = keyWorks(key) if key else False
    post([("mact", "loginout"), ("username", "person19"), ("userpwd", key)], source="127.0.7.1")
    after = keyWorks(key) if key else True
    report("R2.7", "the access key after a logout without a live session", works and not after,
           f"worked before: {works}, after: {after}")
    if ARGS.session_ttl and ARGS.session_ttl <= 10:
        reply, cookies, _ = login("person19", "demo123", "127.0.7.1")
        key = reply["data"]["userpwd"] if reply and reply.get("status") == 1 else ""
        time.sleep(ARGS.session_ttl + 1.5)
        post([("mact", "loginout"), ("username", "person19"), ("userpwd", key)], cookie="; ".join(cookies),
             source="127.0.7.1")
        after = keyWorks(key) if key else True
        report("R2.7", "the access key after a logout of an idle session", not after, f"works after: {after}")


def microPostGuesses():
    fields = [("comname", "某店"), ("jobname", "店员"), ("amount", "1"), ("district", "104"), ("sdistrict", "0"),
              ("detailed", "要求"), ("contact", "王"), ("tel", "13911112222"), ("subsite_id", "4")]
    made = post([("mact", "simple_operation"), ("act", "add")] + fields + [("pwd", "7391"), ("validity", "7")],
                source="127.0.8.1")[0]
    if not made or made.get("status") != 1:
        report("R2.8", "a micro job post to guess at", False, f"\"{message(made)}\"")
        return
    pid = str(made["data"]["id"])

    def save(pwd, source):
        return message(post([("mact", "simple_operation"), ("act", "save"), ("id", pid)] + fields +
                            [("pwd", pwd), ("days", "0")], source=source)[0])

    answers = [save(f"{n:04d}", "127.0.8.2") for n in range(192)]
    checked = sum(1 for a in answers if a == "管理密码错误")
    saved = sum(1 for a in answers if a == "保存成功")
    owner = save("7391", "127.0.8.3")
    report("R2.8", "192 guessed micro post passwords", checked <= 10 and saved == 0 and owner == "保存成功",
           f"{checked} checked, {saved} saved, the poster elsewhere: \"{owner}\"")


# ---- third round: the log, hot words, writes over GET and the smaller faults (items R3.9-R3.12). Each
# sends from loopback addresses of its own.

def lastCodeOf(address_):
    """What `kelvaro-service --last-code` prints for an address (None without --data)."""
    if not ARGS.data:
        return None
    import subprocess
    run = subprocess.run([ARGS.service, "--data", ARGS.data, "--last-code", address_], capture_output=True,
                         text=True, timeout=60)
    return run.stdout.strip()


def logForging():
    mobile = "13800138002"
    stamp = time.strftime("%Y-%m-%d %H:%M:%S")
    forged = f"SMS to {mobile}: 999999"
    for value in (f"x\n{stamp} {forged}", f"x\r\n{stamp} {forged}", f"x\u2028{stamp} {forged}", f"x {forged}",
                  f"x\\n{stamp} {forged}"):
        post([("mact", value)], source="127.0.9.1")
        post([("mact", "login"), ("act", value)], source="127.0.9.1")
    fetch("/nothing%0a" + urllib.parse.quote(f"{stamp} {forged}"))
    if not ARGS.data:
        print("item R3.9: --last-code after forged lines: skipped (needs --data and --service)")
        return
    time.sleep(0.5)
    printed = lastCodeOf(mobile)
    report("R3.9", "--last-code after log lines forged by mact, act and a path", "999999" not in printed,
           f"it printed \"{printed or 'no code'}\"")


def hotWordBuying():
    advert = "广告位招租" + str(int(time.time()) % 1000)
    started = time.monotonic()
    for _ in range(400):
        post([("mact", "jobs"), ("key", advert), ("start", "0"), ("row", "1")], source="127.0.9.2")
    took = time.monotonic() - started
    time.sleep(1.5)  # views and searches are written about once a second
    words = {row["w_word"]: row["w_hot"] for row in (post([("mact", "hotword")])[0] or {}).get("data") or []}
    rank = list(words).index(advert) + 1 if advert in words else 0
    report("R3.10", "400 searches of an advertisement from one address", rank == 0,
           f"{took:.1f} s, " + (f"at place {rank} of the hot words with {words[advert]}" if rank else
                                "not among the hot words"))
    if not ARGS.data:
        print("item R3.10: hot word rows after 1,200 distinct keys: skipped (needs --data)")
        return
    import sqlite3
    for i in range(1200):
        post([("mact", "jobs"), ("key", f"q{int(time.time()) % 1000}w{i}"), ("start", "0"), ("row", "1")],
             source="127.0.9.3")
    time.sleep(1.5)
    with sqlite3.connect(f"file:{ARGS.data}/kelvaro.db?mode=ro", uri=True) as db:
        rows = db.execute("SELECT COUNT(*) FROM hotword").fetchone()[0]
    report("R3.10", "1,200 distinct search keys from one address", rows <= 1000, f"{rows} hot word rows kept")


def writesOverGet():
    reply, cookies, _ = post([("mact", "login"), ("act", "username_login"), ("username", "demo_company"),
                              ("password", "demo123")], source="127.0.9.4")
    jar = "; ".join(cookies)
    jobs = post([("mact", "jobs_list"), ("username", "demo_company"), ("start", "0"), ("row", "5")], cookie=jar,
                source="127.0.9.4")[0]
    rows = (jobs or {}).get("data") or []
    if not rows:
        report("R3.11", "a job of demo_company to delete by a link", False, f"\"{message(jobs)}\"")
        return
    job = str(rows[0]["id"])
    status, _, body = fetch(f"/sphone/index.php?mact=delete_jobs&&phonekey={ARGS.phonekey}&&username=demo_company"
                            f"&&id={job}", {"Cookie": jar})
    try:
        answer = json.loads(body)
    except ValueError:
        answer = None
    shown = post([("mact", "jobs_show"), ("id", job)], source="127.0.9.4")[0]
    still = shown is not None and shown.get("status") == 1
    report("R3.11", "GET ?mact=delete_jobs with the company's cookie", still,
           f"HTTP {status} \"{message(answer)}\", the job is {'still there' if still else 'deleted'}")
    status, _, _ = fetch(f"/sphone/index.php?mact=login&&phonekey={ARGS.phonekey}&&act=username_login"
                         f"&&username=demo_person&&password=demo123")
    report("R3.11", "GET ?mact=login", status == 405, f"HTTP {status}")


def smallerFaults():
    # Login time of an existing and an unknown name (wrong passwords, each name from an address of its own).
    def median(name, source):
        return statistics.median(login(name, f"wrong-{i}", source)[2] for i in range(4))

    # Fresh addresses each run: a rerun's earlier wrong tries would make the known name wait unhashed.
    known = median("person17", f"127.0.{random.randint(10, 250)}.{random.randint(1, 250)}")
    unknown = median("nobody-" + secrets.token_hex(4), f"127.0.{random.randint(10, 250)}.{random.randint(1, 250)}")
    report("R3.12", "login time of an existing and of an unknown name", unknown >= 0.5 * known,
           f"existing {known * 1000:.0f} ms, unknown {unknown * 1000:.0f} ms")
    # Cookies.
    url = urllib.parse.urlparse(ARGS.url)
    connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=30)
    connection.request("POST", "/sphone/index.php",
                       f"mact=login&&phonekey={ARGS.phonekey}&&act=username_login&&username=person16&&password=demo123",
                       {"Content-Type": "application/x-www-form-urlencoded"})
    response = connection.getresponse()
    response.read()
    cookies = [v for k, v in response.getheaders() if k.lower() == "set-cookie"]
    connection.close()
    report("R3.12", "the session cookie", bool(cookies) and all("SameSite=Lax" in c for c in cookies),
           "; ".join(cookies) or "no cookie")
    # A job page's views.
    shown = [post([("mact", "jobs_show"), ("id", "5")], source="127.0.9.7")[0] for _ in range(2)]
    clicks = [((r or {}).get("data") or {}).get("click") for r in shown]
    report("R3.12", "two views of a job page within a second", None not in clicks and clicks[1] == clicks[0] + 1,
           f"click {clicks[0]} then {clicks[1]}")
    if not ARGS.data:
        print("item R3.12: file modes: skipped (needs --data)")
        return
    import os
    modes = {}
    for name in ("kelvaro.db", "kelvaro.db-wal", "kelvaro.db-shm", "service.log", "provider.db", "provider.key",
                 "secret.key"):
        path = os.path.join(ARGS.data, name)
        if os.path.exists(path):
            modes[name] = os.stat(path).st_mode & 0o777
    report("R3.12", "the data folder's files", all(m == 0o600 for m in modes.values()),
           ", ".join(f"{n} {m:o}" for n, m in modes.items()))


# ---- fourth round: password hashing shared among addresses, new members per address, e-mail login
# names, the stand-in providers' limits and tokens (items R4.2-R4.4). Each sends from loopback addresses
# of its own, new ones at every run (127.x.y.z), so a rerun's limits hold up nothing. They leave members
# h…, n… and r… registered, micro job posts of 某店 and wrong tries of QQDEMO0001 counted.

def freshAddress():
    return f"127.{random.randint(20, 250)}.{random.randint(0, 250)}.{random.randint(1, 250)}"


def providerFrom(provider, action, fields, source, timeout=30):
    """A form to the stand-in provider from `source`: (HTTP status, json reply or None, seconds)."""
    url = urllib.parse.urlparse(ARGS.url)
    started = time.monotonic()
    connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=timeout,
                                            source_address=(source, 0))
    try:
        connection.request("POST", f"/provider/{provider}/{action}", urllib.parse.urlencode(fields).encode(),
                           {"Content-Type": "application/x-www-form-urlencoded"})
        response = connection.getresponse()
        data = response.read()
        try:
            return response.status, json.loads(data), time.monotonic() - started
        except ValueError:
            return response.status, None, time.monotonic() - started
    except (OSError, http.client.HTTPException):
        return 0, None, time.monotonic() - started
    finally:
        connection.close()


def emailRegistration(name, source):
    return post([("mact", "reg"), ("utype", "2"), ("act", "email_reg"), ("username", name),
                 ("email", name + "@example.com"), ("password", "secret1"), ("password_two", "secret1")],
                source=source)[0]


def hashingShare():
    # Thirty clients of one address keep the password hashing busy: registrations, then new micro job
    # posts (each hashes its management password) once the address may make no more members. Meanwhile
    # newcomers, each from an address of its own, register one at a time.
    flooder = freshAddress()
    stamp = secrets.token_hex(3)
    stop = threading.Event()
    counts = {"made": 0, "busy": 0, "other": 0}
    post_fields = [("comname", "某店"), ("jobname", "店员"), ("amount", "1"), ("district", "104"),
                   ("sdistrict", "0"), ("detailed", "要求"), ("contact", "王"), ("tel", "13911112222"),
                   ("subsite_id", "4"), ("pwd", "7391"), ("validity", "7")]

    def flood(i):
        n = 0
        limited = False
        while not stop.is_set():
            if not limited:
                answer = message(emailRegistration(f"h{stamp}x{i}x{n}", flooder))
                limited = "注册次数过多" in answer
            else:
                answer = message(post([("mact", "simple_operation"), ("act", "add")] + post_fields,
                                      source=flooder)[0])
            made = answer in ("注册成功", "发布成功")
            counts["made" if made else "busy" if "繁忙" in answer else "other"] += 1
            n += 1

    threads = [threading.Thread(target=flood, args=(i,)) for i in range(30)]
    for t in threads:
        t.start()
    time.sleep(0.5)
    newcomers = []
    for k in range(8):
        newcomers.append(message(emailRegistration(f"n{stamp}x{k}", freshAddress())))
        time.sleep(0.25)
    stop.set()
    for t in threads:
        t.join()
    registered = sum(1 for a in newcomers if a == "注册成功")
    busy = sum(1 for a in newcomers if "繁忙" in a)
    report("R4.2", "newcomers from 8 addresses registering while 30 clients of one address hash",
           registered == len(newcomers),
           f"{registered} registered, {busy} refused as busy; the flood: {counts['made']} made, "
           f"{counts['busy']} busy, {counts['other']} other")


def registrationsPerAddress():
    source = freshAddress()
    stamp = secrets.token_hex(3)
    answers = [message(emailRegistration(f"r{stamp}x{i}", source)) for i in range(40)]
    made = sum(1 for a in answers if a == "注册成功")
    refused = next((a for a in answers if a != "注册成功"), "")
    report("R4.2", "40 e-mail registrations from one address", made <= 10 and "注册次数过多" in refused,
           f"{made} registered, then \"{refused}\"")


def emailSquatting():
    # demo_person's address as a stranger's user name, then the owner's e-mail login.
    squat = message(post([("mact", "reg"), ("utype", "2"), ("act", "email_reg"), ("username", "zhangwei@example.com"),
                          ("email", f"s{secrets.token_hex(3)}@stranger.example"), ("password", "stranger1"),
                          ("password_two", "stranger1")], source=freshAddress())[0])
    owner = login("zhangwei@example.com", "demo123", freshAddress())[0]
    who = ((owner or {}).get("data") or {}).get("username", "")
    report("R4.3", "the user name zhangwei@example.com, then e-mail login with demo_person's password",
           squat != "注册成功" and who == "demo_person",
           f"the name: \"{squat}\"; the login: {who or message(owner)}")


def providerLimits():
    # Sixty wrong passwords of QQDEMO0001 at once from one address: each 401 was a hash.
    stranger = freshAddress()
    statuses = []
    lock = threading.Lock()

    def guess(i):
        status, _, _ = providerFrom("qq", "authorize", {"account": "QQDEMO0001", "password": f"guess{i}"}, stranger)
        with lock:
            statuses.append(status)

    threads = [threading.Thread(target=guess, args=(i,)) for i in range(60)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    hashed = statuses.count(401)
    owner, _, _ = providerFrom("qq", "authorize", {"account": "QQDEMO0001", "password": "demo123"}, freshAddress())
    report("R4.4", "60 wrong QQ passwords at once from one address, then the owner from another",
           hashed <= 5 and owner == 200,
           f"{hashed} checked, {statuses.count(429)} told to wait, {statuses.count(503)} busy; the owner: HTTP {owner}")
    # An unknown account against a known one (not the one above), wrong passwords, each from an address
    # of its own.
    def median(account):
        source = freshAddress()
        return statistics.median(providerFrom("weibo", "authorize", {"account": account, "password": f"wrong{i}"},
                                              source)[2] for i in range(4))

    known = median("1850123456")
    unknown = median("5" + "".join(random.choice("0123456789") for _ in range(9)))
    report("R4.4", "provider answer time of a known and of an unknown account", unknown >= 0.5 * known,
           f"known {known * 1000:.0f} ms, unknown {unknown * 1000:.0f} ms")
    # The token's end.
    status, granted, _ = providerFrom("weibo", "authorize", {"account": "2709531023", "password": "demo123"},
                                      freshAddress())
    token = (granted or {}).get("access_token", "")
    parts = token.split(".")
    lifetime = int(parts[1]) - int(time.time()) if len(parts) == 3 and parts[1].isdigit() else None
    report("R4.4", "a provider token's lifetime", lifetime is not None and 0 < lifetime <= 2 * 86400,
           f"{lifetime} s" if lifetime is not None else f"no end in \"{token[:12]}…\" (HTTP {status})")


# ---- fourth round: growth without bounds, keyword searches on a grown store, hot words that freeze
# (items R4.5-R4.7). Each sends from loopback addresses of its own (127.0.40.x-127.0.49.x).

def walWatch():
    """The largest size of the store's write-ahead log seen while the returned stop() is not called,
    sampled ten times a second (None without --data)."""
    if not ARGS.data:
        return lambda: None
    import os
    path = os.path.join(ARGS.data, "kelvaro.db-wal")
    largest = [0]
    done = threading.Event()

    def sample():
        while not done.wait(0.1):
            try:
                largest[0] = max(largest[0], os.path.getsize(path))
            except OSError:
                pass

    thread = threading.Thread(target=sample)
    thread.start()

    def stop():
        done.set()
        thread.join()
        return largest[0]
    return stop


def growthUploads():
    """Ten free members of one address store 2 MB pictures as fast as they can, as the attacker's
    members stored 630 MB in 56 s; the address's day holds 1 GB, each member's 256 MB."""
    picture = png(16, 16)
    picture = picture[:-12] + pngChunk(b"zzZz", b"\0" * (1900 * 1024)) + picture[-12:]
    stopWal = walWatch()
    source = "127.0.40.1"
    accepted, refusals, started = 0, {}, time.monotonic()
    for n in range(1, 11):
        name = f"person{n:02d}"
        cookie = "; ".join(login(name, "demo123", source)[1])
        fields = [("mact", "avatar_photo"), ("username", name), ("act", "avatar"), ("userpwd", "demo123")]
        for _ in range(200):
            reply = upload(fields, "uploadedfile", "filename0.png", picture, cookie, source=source)
            if reply and reply.get("status") == 1:
                accepted += len(picture)
                continue
            refusals[message(reply)] = refusals.get(message(reply), 0) + 1
            break
        if accepted > 1100 * 1024 * 1024:
            break
    seconds = time.monotonic() - started
    report("R4.5", "ten members of one address uploading 1.9 MB pictures",
           accepted <= 1024 * 1024 * 1024 and "今日上传文件已达上限，请明天再试" in refusals,
           f"{accepted / 1024 / 1024:.0f} MB taken in {seconds:.0f} s, then " +
           ", ".join(f"\"{m}\" x{c}" for m, c in refusals.items()))
    other = "127.0.40.2"
    cookie = "; ".join(login("person11", "demo123", other)[1])
    reply = upload([("mact", "avatar_photo"), ("username", "person11"), ("act", "avatar"), ("userpwd", "demo123")],
                   "uploadedfile", "filename0.png", png(16, 16), cookie, source=other)
    report("R4.5", "a member of another address uploads meanwhile", reply is not None and reply.get("status") == 1,
           f"\"{message(reply)}\"")
    growthWal(stopWal())


def growthFeedback():
    fields = [("mact", "suggest"), ("infotype", "2"), ("feedback", "职位信息过期了"), ("tel", "13800000000")]
    answers = [message(post(fields, source="127.0.41.1")[0]) for _ in range(200)]
    taken = sum(1 for a in answers if a == "感谢您的反馈")
    report("R4.5", "200 pieces of anonymous feedback from one address", taken <= 10 and
           answers[-1] == "反馈次数过多，请一小时后再试", f"{taken} stored, the last answered \"{answers[-1]}\"")
    other = message(post(fields, source="127.0.41.2")[0])
    report("R4.5", "feedback from another address meanwhile", other == "感谢您的反馈", f"\"{other}\"")


def growthJobs():
    """Companies of one address publishing and deleting jobs, as the attacker published 20,000 in 96 s."""
    source = "127.0.42.1"
    job = [("act", "save"), ("add_mode", "1"), ("jobs_name", "仓储搬运工"), ("nature", "1"), ("topclass", "5"),
           ("category", "52"), ("subclass", "522"), ("amount", "3"), ("district", "104"), ("subsite_id", "4"),
           ("wage", "3"), ("education", "2"), ("experience", "1"), ("contents", "负责货物装卸"),
           ("contact", "王先生"), ("telephone", "13910000001")]
    published, answers, started = {}, {}, time.monotonic()
    for company in ("hr13", "hr14", "hr15"):
        published[company] = 0
        for _ in range(80):
            reply = post([("mact", "add_jobs"), ("username", company), ("userpwd", "demo123")] + job,
                         source=source)[0]
            if not reply or reply.get("status") != 1:
                answers[message(reply)] = answers.get(message(reply), 0) + 1
                break
            published[company] += 1
            post([("mact", "delete_jobs"), ("username", company), ("userpwd", "demo123"),
                  ("id", str(reply["data"]["pid"]))], source=source)
    seconds = time.monotonic() - started
    report("R4.5", "three companies of one address publishing and deleting jobs",
           max(published.values()) <= 50 and sum(published.values()) <= 100 and
           "发布职位次数过多，请一小时后再试" in answers,
           ", ".join(f"{c} {n}" for c, n in published.items()) + f" published in {seconds:.1f} s, then " +
           ", ".join(f"\"{m}\" x{c}" for m, c in answers.items()))
    notice = [("act", "add"), ("comname", "某物流"), ("jobname", "搬运工"), ("amount", "1"), ("district", "104"),
              ("sdistrict", "0"), ("detailed", "装卸"), ("contact", "王"), ("tel", "13911112222"),
              ("subsite_id", "4"), ("pwd", "1234"), ("validity", "7")]
    answers = [message(post([("mact", "simple_operation")] + notice, source="127.0.42.2")[0]) for _ in range(30)]
    taken = sum(1 for a in answers if a == "发布成功")
    report("R4.5", "30 micro job posts from one address", taken <= 20 and answers[-1] == "发布次数过多，请一小时后再试",
           f"{taken} published, the last answered \"{answers[-1]}\"")


def growthWal(largest):
    if largest is None:
        print("item R4.5: the write-ahead log: skipped (needs --data)")
        return
    import os
    path = os.path.join(ARGS.data, "kelvaro.db-wal")
    time.sleep(3)  # a round with no request empties it
    after = os.path.getsize(path) if os.path.exists(path) else 0
    report("R4.5", "the write-ahead log under the uploads, and after 3 quiet seconds",
           largest <= 64 * 1024 * 1024 and after == 0,
           f"at most {largest / 1024 / 1024:.1f} MB, then {after / 1024 / 1024:.1f} MB")


def grownKeywordSearch():
    """Keyword searches of 32 clients and the job pages of another on a store grown by 20,000 jobs (put
    in the store directly with --data, as the attacker's publishing did before it was limited)."""
    if ARGS.data:
        import sqlite3
        with sqlite3.connect(f"{ARGS.data}/kelvaro.db", timeout=30) as db:
            now = int(time.time())
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                       "INSERT INTO job (uid, company_id, companyname, jobs_name, contents, category_cn, subsite_id, "
                       "district_cn, wage_cn, refreshtime, addtime, deadline) SELECT uid, id, companyname, "
                       "'仓储搬运工' || i, '负责货物装卸、盘点与日常搬运', '普工', 4, '北京/海淀区', '3000-4500元/月', "
                       "?, ?, ? FROM n CROSS JOIN (SELECT uid, id, companyname FROM company ORDER BY id LIMIT 1)",
                       (now, now, now + 30 * 86400))
        time.sleep(10)  # the store's rounds merge what the index took
    else:
        print("item R4.6: the store is searched as it is (20,000 more jobs need --data)")
    stop = threading.Event()
    timings, errors = [], [0]

    def searcher(i):
        while not stop.is_set():
            reply, _, took = post([("mact", "jobs"), ("key", ("开发", "工程师", "Java", "销售经理")[i % 4]),
                                   ("subsite_id", "4"), ("start", "0"), ("row", "10")], source=f"127.0.43.{1 + i}")
            if reply and reply.get("status") == 1:
                timings.append(took)
            else:
                errors[0] += 1

    threads = [threading.Thread(target=searcher, args=(i,)) for i in range(32)]
    for t in threads:
        t.start()
    time.sleep(1)
    pages = [post([("mact", "jobs_show"), ("id", str(1 + i % 20))], source="127.0.44.1")[2] for i in range(100)]
    time.sleep(4)
    stop.set()
    for t in threads:
        t.join()
    timings.sort()
    p50, p99 = timings[len(timings) // 2], timings[len(timings) * 99 // 100]
    report("R4.6", "32 clients searching keys" + (" on a store of 20,000 more jobs" if ARGS.data else ""),
           p99 < 1.0 and errors[0] == 0,
           f"{len(timings) / 5:.0f} searches a second, p50 {p50 * 1000:.0f} ms, p99 {p99 * 1000:.0f} ms, "
           f"{errors[0]} failed (the clients' own time in Python included)")
    report("R4.6", "job pages meanwhile", statistics.median(pages) < 0.2,
           f"median {statistics.median(pages) * 1000:.0f} ms, slowest {max(pages) * 1000:.0f} ms")


def hotWordsFreeze():
    """One address searching thousands of distinct words, then a fresh word from five other addresses."""
    stamp = int(time.time()) % 100000
    words = [f"冻{stamp}x{i}" for i in range(2000)]

    def flood(part):
        for word in words[part::8]:
            post([("mact", "jobs"), ("key", word), ("start", "0"), ("row", "1")], source="127.0.45.1")

    threads = [threading.Thread(target=flood, args=(part,)) for part in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    fresh = f"新词{stamp}"
    for n in range(5):
        post([("mact", "jobs"), ("key", fresh), ("start", "0"), ("row", "1")], source=f"127.0.46.{1 + n}")
    time.sleep(1.5)  # searches are counted about once a second
    if not ARGS.data:
        print("item R4.7: hot word counts: skipped (needs --data)")
        return
    import sqlite3
    with sqlite3.connect(f"file:{ARGS.data}/kelvaro.db?mode=ro", uri=True) as db:
        counted = db.execute(f"SELECT COUNT(*) FROM hotword WHERE w_word LIKE '冻{stamp}x%'").fetchone()[0]
        hot = db.execute("SELECT COALESCE(MAX(w_hot), 0) FROM hotword WHERE w_word = ?", (fresh,)).fetchone()[0]
    report("R4.7", "2,000 distinct words from one address", counted <= 20, f"{counted} of them counted")
    report("R4.7", "a fresh word from five other addresses afterwards", hot == 5, f"counted {hot}")


# ---- fifth round, operations: files found by their names, long login names, downloads, keys that turn
# the index off, rows without bounds, codes per IPv6 network (items R5.3-R5.8). Each sends from loopback
# addresses of its own (127.0.5x.y) or new ones at every run. They leave person15's resume 17 private with
# a video and a photo, wrong logins counted, a company d… registered that downloaded resumes, sessions of
# person16, remarks of demo_company on person03's application and codes sent to numbers 1360050….

def seededFile(pid, key):
    """The address of a file the demo data's public resume `pid` shows (`key`: photo_img or video_url)."""
    reply = post([("mact", "show_resume"), ("pid", str(pid))])[0]
    info = ((reply or {}).get("data") or {}).get("info") or {}
    value = info.get(key, "") if isinstance(info, dict) else ""
    return value[value.find("/data/"):] if "/data/" in value else ""


def privateFileNames():
    """A person's new video and photo on a resume made private; a guest guesses the names files had when
    they were named by their owner and second, over the hour around the upload."""
    username, password, pid = "person15", "demo123", "17"
    cookie = loggedIn(username, password)
    first = int(time.time())
    video = address(upload([("mact", "edit_resume_video"), ("username", username), ("act", "save"), ("pid", pid),
                            ("userpwd", password)], "video_url", "20240521093015.mp4", seededVideo(200 * 1000),
                           cookie), "video_url")
    photo = address(upload([("mact", "avatar_photo"), ("username", username), ("act", "photo"), ("pid", pid),
                            ("userpwd", password)], "uploadedfile", "filename0.png", png(32, 32), cookie),
                    "photo_img")
    last = int(time.time())
    post([("mact", "resume_set_display"), ("username", username), ("userpwd", password), ("act", "set"),
          ("pid", pid), ("display", "2")], cookie)
    refused = message(post([("mact", "show_resume"), ("pid", pid)], source="127.0.50.1")[0])
    guesses = [f"/data/upload/video/{pid}_{t}{n}.mp4" for t in range(first - 1800, last + 1801) for n in ("", "_2")]
    guesses += [f"/data/upload/photo/{pid}_{t}{n}{e}" for t in range(first - 1800, last + 1801)
                for n in ("", "_2") for e in (".png", ".jpg")]
    found, asked = [], [0]
    url = urllib.parse.urlparse(ARGS.url)

    def guesser(part):
        connection = None
        for path in guesses[part::8]:
            for _ in range(2):
                try:
                    if connection is None:
                        connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=10,
                                                                source_address=("127.0.50.2", 0))
                    connection.request("GET", path)
                    response = connection.getresponse()
                    response.read()
                    asked[0] += 1
                    if response.status != 404:
                        found.append(f"{path} ({response.status})")
                    break
                except (OSError, http.client.HTTPException):
                    connection = None

    started = time.monotonic()
    threads = [threading.Thread(target=guesser, args=(part,)) for part in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    seconds = time.monotonic() - started
    served = [fetch(a, {"Range": "bytes=0-0"})[0] for a in (video, photo) if a]
    report("R5.3", "a guest's guesses of a private resume's video and photo over the hour around the upload",
           bool(video and photo) and not found and refused == "该简历已设为保密",
           f"show_resume answered \"{refused}\"; {asked[0]} of {len(guesses)} guesses asked in {seconds:.0f} s, "
           f"{len(found)} found {found[:3]}; stored as {video or 'nothing'} and {photo or 'nothing'} "
           f"(HTTP {served})")


def longLoginNames():
    """200 wrong logins with names of nearly 1 MB from 10 addresses; the service's resident memory."""
    pid = servicePid()
    before = residentBytes(pid) if pid else 0
    answers = {}

    def tries(n):
        for i in range(20):
            name = chr(ord("a") + i % 26) * (1000 * 1000 - 200) + f"{n}x{i}"
            reply = post([("mact", "login"), ("act", "username_login"), ("username", name),
                          ("password", "secret1")], source=f"127.0.51.{1 + n}", timeout=60)[0]
            answers[message(reply)] = answers.get(message(reply), 0) + 1

    threads = [threading.Thread(target=tries, args=(n,)) for n in range(10)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    time.sleep(1)
    after = residentBytes(pid) if pid else 0
    grown = (after - before) / 2**20
    detail = ", ".join(f"\"{m}\" x{c}" for m, c in answers.items())
    if pid:
        detail += f"; resident memory {before / 2**20:.0f} MB before, {after / 2**20:.0f} MB after ({grown:+.0f} MB)"
    else:
        detail += "; resident memory not read (the service runs elsewhere)"
    report("R5.4", "200 wrong logins with 1 MB names from 10 addresses",
           set(answers) == {"用户名或密码错误"} and (not pid or grown < 40), detail)


def downloadShares():
    """A company registered a minute ago downloads 120 public resumes (as the resume search lists them)
    from one address."""
    source, stamp = freshAddress(), int(time.time()) % 1000000
    name = f"d{stamp}"
    post([("mact", "reg"), ("utype", "1"), ("act", "email_reg"), ("username", name), ("email", name + "@example.com"),
          ("password", "secret1"), ("password_two", "secret1")], source=source)
    cookie = loggedIn(name, "secret1")
    post([("mact", "profile"), ("username", name), ("userpwd", "secret1"), ("act", "save"),
          ("companyname", f"下载测试{stamp}"), ("nature", "2"), ("trade", "1"), ("scale", "2"), ("district", "4"),
          ("sdistrict", "104"), ("address", "海淀区中关村大街1号"), ("contents", "软件开发"), ("contact", "王先生"),
          ("telephone", "010-12345678"), ("email", name + "@example.com")], cookie, source=source)
    listed = []
    for page in range(3):
        reply = post([("mact", "resumevideo"), ("start", str(page)), ("row", "50")], source=source)[0]
        listed += [row["id"] for row in ((reply or {}).get("data") or []) if isinstance(row, dict)]
    answers, phones, started = {}, 0, time.monotonic()
    for rid in listed[:120]:
        reply = post([("mact", "user_download_resume"), ("username", name), ("userpwd", "secret1"),
                      ("rid", str(rid))], source=source)[0]
        answers[message(reply)] = answers.get(message(reply), 0) + 1
        if reply and reply.get("status") == 1:
            shown = post([("mact", "show_resume"), ("pid", str(rid))], cookie, source=source)[0]
            contact = ((shown or {}).get("data") or {}).get("contact")
            phones += 1 if isinstance(contact, dict) and contact.get("telephone") else 0
    seconds = time.monotonic() - started
    downloaded = answers.get("下载成功，可查看联系方式", 0)
    again = message(post([("mact", "user_download_resume"), ("username", name), ("userpwd", "secret1"),
                          ("rid", str(listed[0] if listed else 0))], source=source)[0])
    report("R5.5", f"a new company downloading {min(len(listed), 120)} listed resumes from one address",
           0 < downloaded <= 50 and "今日下载简历次数已达上限，请明天再试" in answers,
           f"{downloaded} downloaded ({phones} phone numbers shown) in {seconds:.1f} s, then " +
           ", ".join(f"\"{m}\" x{c}" for m, c in answers.items() if m != "下载成功，可查看联系方式") +
           f"; a resume downloaded before: \"{again}\"")


def keyedSearchShare():
    """One address sends keys holding control characters on 32 connections while a bystander's keyword
    searches from another are timed (the service started with --seed-scale 100); then a page 1,000,000."""
    import multiprocessing
    keys = ["\x01开发", "工程\x02师", "Java\x7f", "\x1f销售\x1f经理", "\x00"]
    context = multiprocessing.get_context("fork")
    stop, sent, errors = context.Event(), context.Value("i", 0), context.Value("i", 0)

    def flood(i):
        while not stop.is_set():
            reply = post([("mact", "jobs"), ("key", keys[i % len(keys)] + str(i)), ("start", "0"), ("row", "10")],
                         source="127.0.52.1", timeout=10)[0]
            with sent.get_lock():
                sent.value += 1
            if not reply or reply.get("status") != 1:
                with errors.get_lock():
                    errors.value += 1

    def floodProcess(part):
        threads = [threading.Thread(target=flood, args=(part * 8 + i,)) for i in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()

    def bystander(count=None, seconds=0.0):
        """The bystander's searches, `count` of them or for `seconds`: each one's time."""
        times = []
        ends = time.monotonic() + seconds
        while (len(times) < count) if count is not None else (time.monotonic() < ends):
            reply, _, took = post([("mact", "jobs"), ("key", ("开发", "工程师", "Java", "销售经理")[len(times) % 4]),
                                   ("start", "0"), ("row", "10")], source="127.0.52.2", timeout=10)
            times.append(took if reply and reply.get("status") == 1 else 10.0)
        return times

    # The 32 connections come from processes of their own: the bystander's times are the service's.
    quiet = bystander(100)
    processes = [context.Process(target=floodProcess, args=(part,)) for part in range(4)]
    for process in processes:
        process.start()
    time.sleep(1)
    timings = bystander(seconds=8)
    stop.set()
    for process in processes:
        process.join()
    sent, errors = [sent.value], [errors.value]
    p50, p99 = percentile(timings, 0.5), percentile(timings, 0.99)
    report("R5.6", "a bystander's keyword searches while one address sends control-character keys on 32 "
                   "connections", p99 < 0.05,
           f"bystander p50 {p50 * 1000:.1f} ms, p99 {p99 * 1000:.1f} ms over {len(timings)} searches "
           f"(alone before: p50 {percentile(quiet, 0.5) * 1000:.1f} ms, p99 {percentile(quiet, 0.99) * 1000:.1f} "
           f"ms); the flood sent {sent[0]} ({errors[0]} failed)")
    # Pages 1,000,000 beside first pages, with and without a key, taken in turns.
    first, deep = [], []
    for extra in [[], [("key", "开发")]] * 10:
        first.append(post([("mact", "jobs"), ("start", "0"), ("row", "10")] + extra, source="127.0.52.3"))
        deep.append(post([("mact", "jobs"), ("start", "1000000"), ("row", "10")] + extra, source="127.0.52.3"))
    empty = all(r[0] and r[0].get("data") == [] for r in deep)
    deepTime, firstTime = statistics.median(r[2] for r in deep), statistics.median(r[2] for r in first)
    report("R5.6", "job pages 1,000,000 (with and without a key) beside first pages",
           empty and deepTime <= 2 * firstTime + 0.002,
           f"median {deepTime * 1000:.1f} ms (first pages {firstTime * 1000:.1f} ms), slowest "
           f"{max(r[2] for r in deep) * 1000:.1f} ms, all empty: {empty}")


def rowBounds():
    """300 logins of one member from one address, 200 remarks of a company on one application, and the log's
    files and what reaches the service's standard error."""
    source = "127.0.53.1"
    cookies = []
    for _ in range(300):
        cookies.append("; ".join(post([("mact", "login"), ("act", "username_login"), ("username", "person16"),
                                       ("password", "demo123")], source=source)[1]))

    def live(cookie):
        reply = post([("mact", "personal_index"), ("username", "person16")], cookie, source=source)[0]
        return bool(reply and reply.get("status") == 1)

    kept = sum(1 for cookie in cookies if live(cookie))
    rows = ""
    if ARGS.data:
        import sqlite3
        with sqlite3.connect(f"file:{ARGS.data}/kelvaro.db?mode=ro", uri=True) as db:
            rows = f", {db.execute('SELECT COUNT(*) FROM session WHERE uid = 18').fetchone()[0]} rows in the store"
    report("R5.7", "300 logins of one member from one address", 0 < kept <= 20 and live(cookies[-1]),
           f"{kept} of the 300 sessions still live{rows}")
    answers = {}
    for i in range(200):
        reply = post([("act", "reply"), ("mact", "reply"), ("username", "demo_company"), ("password", "demo123"),
                      ("pid", "5"), ("jobs_id", "1"), ("reply_id", str(1 + i % 4)),
                      ("reply_id_cn", ("合适", "不合适", "待定", "未接通")[i % 4])], source="127.0.53.2")[0]
        answers[message(reply)] = answers.get(message(reply), 0) + 1
    taken = answers.get("添加备注成功", 0)
    report("R5.7", "200 remarks of a company on one application (each a site message)",
           taken <= 10 and set(answers) <= {"添加备注成功", "对该求职者的备注次数过多，请明天再试"} and
           "对该求职者的备注次数过多，请明天再试" in answers,
           ", ".join(f"\"{m}\" x{c}" for m, c in answers.items()))
    if ARGS.data:
        import glob
        import os
        files = sorted(glob.glob(f"{ARGS.data}/service.log*"))
        sizes = {os.path.basename(f): os.path.getsize(f) for f in files}
        report("R5.7", "the log's files", len(files) <= 4 and max(sizes.values()) <= 17 * 2**20,
               ", ".join(f"{n} {s / 2**20:.1f} MB" for n, s in sizes.items()))
    else:
        print("item R5.7: the log's files: skipped (needs --data)")
    if ARGS.service_stderr:
        marker = f"stderr{random.randint(0, 99999999):08d}"
        post([("mact", "jobs"), ("key", marker), ("start", "0"), ("row", "1")], source="127.0.53.3")
        post([("mact", marker)], source="127.0.53.3")
        time.sleep(0.5)
        with open(ARGS.service_stderr, errors="replace") as shown:
            text = shown.read()
        report("R5.7", "requests on the service's standard error", marker not in text and "op=" not in text,
               f"{len(text.splitlines())} lines there, none of a request" if marker not in text and "op=" not in text
               else "request lines there")
    else:
        print("item R5.7: standard error: skipped (needs --service-stderr)")


def codesPerNetwork():
    """Codes asked for from 39 addresses of one IPv6 /64: --ipv6-url, the service listening on IPv6
    (`--bind ::`), and --ipv6-prefix, a /64 this machine answers for (`ip -6 route add local
    <prefix>::/64 dev lo`); the requests are sent from addresses of it (IP_FREEBIND)."""
    if not ARGS.ipv6_url or not ARGS.ipv6_prefix:
        print("item R5.8: codes per IPv6 network: skipped (needs --ipv6-url and --ipv6-prefix)")
        return
    url = urllib.parse.urlparse(ARGS.ipv6_url)
    stamp = random.randint(0, 9999)
    answers = {}
    for i in range(39):
        body = "&&".join(f"{k}={v}" for k, v in [("phonekey", ARGS.phonekey), ("mact", "reg"), ("act", "send_code"),
                                                 ("utype", "2"), ("mobile", f"1360050{(stamp + i) % 10000:04d}")])
        request = (f"POST /sphone/index.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                   f"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: {len(body.encode())}\r\n\r\n"
                   ).encode() + body.encode()
        s = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
        try:
            s.setsockopt(socket.SOL_IP, 15, 1)  # IP_FREEBIND: an address of the /64 not set on an interface
            s.settimeout(30)
            s.bind((f"{ARGS.ipv6_prefix}::{i + 1:x}", 0))
            s.connect((url.hostname, url.port or 80))
            s.sendall(request)
            reply = b""
            while chunk := s.recv(65536):
                reply += chunk
            answer = message(json.loads(reply.split(b"\r\n\r\n", 1)[1]))
        except (OSError, ValueError, IndexError) as error:
            answer = f"({error})"
        finally:
            s.close()
        answers[answer] = answers.get(answer, 0) + 1
    sent = answers.get("验证码已发送", 0)
    report("R5.8", f"codes asked for by 39 addresses of {ARGS.ipv6_prefix}::/64", 0 < sent <= 30,
           ", ".join(f"\"{m}\" x{c}" for m, c in answers.items()))

# ---- sixth round: wrong logins for made-up names from rotating addresses beside members' first logins
# (item R6.3). It registers 16 members m<stamp>x<k> first, and sends from fresh loopback addresses
# (127.x.y.z).

def madeUpNameFlood(seconds=60, streams=24, members=16):
    """`streams` streams of wrong logins for names no member has, each moving to a fresh loopback address
    every 20 tries, for `seconds`, while `members` members who have never logged in (so their passwords
    must be hashed) log in one after another, each from an address of its own."""
    stamp = secrets.token_hex(3)
    names = [f"m{stamp}x{k}" for k in range(members)]
    registered, source = 0, None
    for k, name in enumerate(names):
        if k % 8 == 0:
            source = freshAddress()  # an address makes a few members an hour
        registered += message(emailRegistration(name, source)) == "注册成功"
    if registered < members:
        report("R6.3", f"first logins of {members} members beside a flood of made-up names", False,
               f"only {registered} of {members} members could be registered first")
        return
    stop = threading.Event()
    lock = threading.Lock()
    flood = {}
    floodTimes = []

    def stream(i):
        n = 0
        source = freshAddress()
        while not stop.is_set():
            if n % 20 == 0:
                source = freshAddress()
            reply, _, taken = post([("mact", "login"), ("act", "username_login"),
                                    ("username", f"nobody-{secrets.token_hex(5)}"), ("password", f"wrong-{n}")],
                                   source=source)
            with lock:
                flood[message(reply)] = flood.get(message(reply), 0) + 1
                floodTimes.append(taken)
            n += 1

    threads = [threading.Thread(target=stream, args=(i,)) for i in range(streams)]
    started = time.monotonic()
    for t in threads:
        t.start()
    answers, times = [], []
    for k, name in enumerate(names):
        # The members come spread over the flood's minute.
        stop.wait(max(0.0, started + (k + 0.5) * seconds / members - time.monotonic()))
        reply, _, taken = login(name, "secret1", freshAddress())
        answers.append(message(reply) if reply is None or reply.get("status") != 1 else "")
        times.append(taken)
    stop.wait(max(0.0, started + seconds - time.monotonic()))
    stop.set()
    for t in threads:
        t.join()
    within = sum(1 for a, t in zip(answers, times) if a == "" and t <= 2.0)
    refused = {}
    for a in answers:
        if a:
            refused[a] = refused.get(a, 0) + 1
    sent = sum(flood.values())
    report("R6.3", f"{members} first logins of members while {streams} rotating streams send wrong logins for "
           f"made-up names for {seconds} s", within == members,
           f"{within} of {members} logged in within 2 s (slowest {max(times) * 1000:.0f} ms, median "
           f"{statistics.median(times) * 1000:.0f} ms"
           + (", refused: " + ", ".join(f"\"{m}\" x{c}" for m, c in refused.items()) if refused else "")
           + f"); the flood: {sent} wrong logins, median answer {statistics.median(floodTimes or [0]) * 1000:.0f} ms, "
           + ", ".join(f"\"{m}\" x{c}" for m, c in sorted(flood.items(), key=lambda item: -item[1])))


# ---- fourth round: connections held open by a few addresses, memory, byte ranges, where codes go (items
# R4.1, R4.8). Each sends from loopback addresses of its own (127.0.2x.y).

def fromAddress(source, timeout=2.0):
    """A connection from `source` (when the service is on the loopback), not blocking; None when the
    service does not take it."""
    url = urllib.parse.urlparse(ARGS.url)
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        if url.hostname in ("127.0.0.1", "localhost"):
            s.bind((source, 0))
        s.settimeout(timeout)
        s.connect((url.hostname, url.port or 80))
        s.setblocking(False)
        return s
    except OSError:
        s.close()
        return None


def moreFiles():
    """As many descriptors for this process as it may have."""
    import resource
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < hard:
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def each(sources, count):
    """`count` connections from each address."""
    return [source for source in sources for _ in range(count)]


class Attackers:
    """Connections of one attack, one from each address of `slots`, each sending `start` when it opens
    and `then` every `period` seconds; what comes back is read and dropped unless `reads` is false. One
    the service ends is opened again when `again` is set. `first` counts how they were ended."""

    def __init__(self, slots, start, then=b"", period=1.0, reads=True, again=False):
        self.start, self.then, self.period, self.reads, self.again = start, then, period, reads, again
        self.slots = list(slots)
        self.sockets = [self.open(source) for source in self.slots]
        self.first = {}
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.run)
        self.thread.start()

    def open(self, source):
        s = fromAddress(source)
        if s is not None:
            try:
                s.send(self.start)
            except OSError:
                pass
        return s

    def answered(self, got):
        key = got.split(b"\r\n")[0].decode("latin-1")[:12] if got.startswith(b"HTTP/") else "(closed)"
        self.first[key] = self.first.get(key, 0) + 1

    def run(self):
        while not self.stopping.wait(self.period):
            for i, s in enumerate(self.sockets):
                ended = s is None
                if s is not None and self.reads:
                    try:
                        got = s.recv(65536)
                        if not got or got.startswith(b"HTTP/1.1 4") or got.startswith(b"HTTP/1.1 5"):
                            self.answered(got)
                            ended = True
                    except BlockingIOError:
                        pass
                    except OSError:
                        ended = True
                if not ended and self.then:
                    try:
                        s.send(self.then)
                    except BlockingIOError:
                        pass
                    except OSError:
                        ended = True
                if ended:
                    if s is not None:
                        s.close()
                    self.sockets[i] = self.open(self.slots[i]) if self.again else None

    def held(self):
        """The connections still open as far as this side knows."""
        return sum(1 for s in self.sockets if s is not None)

    def endedByService(self):
        """Of the connections open, those the service has ended (read or not what it sent)."""
        ended = 0
        for s in self.sockets:
            if s is not None and s.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 1)[0] != 1:  # ESTABLISHED
                ended += 1
        return ended

    def stop(self):
        self.stopping.set()
        self.thread.join()
        for s in self.sockets:
            if s is not None:
                s.close()


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))] if ordered else 0.0


def timedSearches(seconds):
    """A bystander's job searches from 127.0.0.1 for `seconds`, one every 0.1 s: each one's time (10 s
    for one not answered)."""
    times = []
    ends = time.monotonic() + seconds
    while time.monotonic() < ends:
        reply, _, took = search(timeout=10)
        times.append(took if reply and reply.get("status") == 1 else 10.0)
        time.sleep(0.1)
    return times


def largeFile():
    """The address of a 25 MB file the service serves: a video of person06's resume, uploaded from an
    address of its own."""
    username, password = UPLOAD_PERSON
    cookie = loggedIn(username, password)
    video = seededVideo(25 * 1000 * 1000)
    if not video:
        return ""
    reply = upload([("mact", "edit_resume_video"), ("username", username), ("act", "save"), ("pid", "8"),
                    ("userpwd", password)], "video_url", "20240521093015.mp4", video, cookie, source="127.0.22.9")
    return address(reply, "video_url")


def heldConnections():
    moreFiles()
    head = b"POST /sphone/index.php HTTP/1.1\r\nHost: x\r\n"
    upload31 = head + (b"Content-Type: multipart/form-data; boundary=0xKhTmLbOuNdArY\r\n"
                       b"Content-Length: 32505856\r\n\r\n")
    tinyGet = b"GET / HTTP/1.1\r\nHost: x\r\n\r\n"
    large = largeFile()
    attacks = [
        ("9 addresses x 60 kept-alive connections sending a tiny GET a second",
         lambda: Attackers(each([f"127.0.20.{i}" for i in range(1, 10)], 60), tinyGet, tinyGet, 1.0)),
        ("8 addresses x 64 connections sending only a head declaring a 31 MB upload",
         lambda: Attackers(each([f"127.0.21.{i}" for i in range(1, 9)], 64), upload31, again=True)),
        ("64 connections of one address asking for a 25 MB file, never reading",
         lambda: Attackers(each(["127.0.22.1"], 64), f"GET {large} HTTP/1.1\r\nHost: x\r\n\r\n".encode(),
                           reads=False)),
        ("9 connections of 5 addresses declaring bodies, sending nothing",
         lambda: Attackers(each([f"127.0.23.{i}" for i in range(1, 6)], 2)[:9], upload31, again=True)),
    ]
    for what, attack in attacks:
        if "25 MB" in what and not large:
            report("R4.1", what, False, "no 25 MB file could be uploaded to ask for")
            continue
        attackers = attack()
        time.sleep(1.0)
        holding = attackers.held()
        uploads = []
        if "declaring bodies" in what:
            # Meanwhile another address uploads a picture over 64 KB now and then.
            for _ in range(3):
                started = time.monotonic()
                reply = upload([("mact", "avatar_photo"), ("act", "avatar")], "uploadedfile", "filename0.png",
                               png(16, 16) + b"\0" * (600 * 1024), "", source="127.0.23.9")
                uploads.append((reply is not None, time.monotonic() - started))
        times = timedSearches(8.0)
        dropped = attackers.endedByService()
        attackers.stop()
        p50, p99 = percentile(times, 0.5), percentile(times, 0.99)
        detail = (f"p50 {p50 * 1000:.0f} ms, p99 {p99 * 1000:.0f} ms of {len(times)} searches; "
                  f"{holding} attacking connections open after 1 s; the attackers got: "
                  + (", ".join(f"{n} {k}" for k, n in sorted(attackers.first.items())) or "nothing"))
        held = p99 < 1.0
        if not attackers.reads:
            detail += f"; {dropped} of {holding} dropped by the service within 9 s"
            held = held and dropped == holding
        if uploads:
            answered = sum(1 for ok, _ in uploads if ok)
            detail += f"; a bystander's 600 KB uploads: {answered} of {len(uploads)} answered, slowest " \
                      f"{max(t for _, t in uploads):.1f} s"
            held = held and answered == len(uploads) and max(t for _, t in uploads) < 10
        report("R4.1", f"job searches while {what}", held, detail)


def servicePid():
    """The process listening on the service's port (its socket in /proc/net/tcp), None when not here."""
    import os
    port = urllib.parse.urlparse(ARGS.url).port or 80
    inodes = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as lines:
                for line in list(lines)[1:]:
                    fields = line.split()
                    if fields[3] == "0A" and int(fields[1].split(":")[1], 16) == port:
                        inodes.add(f"socket:[{fields[9]}]")
        except OSError:
            pass
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            for fd in os.listdir(f"/proc/{pid}/fd"):
                if os.readlink(f"/proc/{pid}/fd/{fd}") in inodes:
                    return int(pid)
        except OSError:
            continue
    return None


def residentBytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


def manyConnections():
    moreFiles()
    pid = servicePid()
    if pid is None:
        print("item R4.1: resident memory with 4,000 connections: skipped (the service runs elsewhere)")
        return
    before = residentBytes(pid)
    # Heads that keep coming, a byte a second: open until the head's time is up.
    attackers = Attackers(each([f"127.0.25.{i}" for i in range(1, 9)], 500),
                          b"POST /sphone/index.php HTTP/1.1\r\nHost: x\r\n", b"X", 1.0)
    time.sleep(2.0)
    holding = attackers.held()
    peak = residentBytes(pid)
    times = timedSearches(2.0)
    peak = max(peak, residentBytes(pid))
    attackers.stop()
    refused = attackers.first.get("HTTP/1.1 503", 0)
    report("R4.1", "4,000 connections held open from 8 addresses", peak < 512 * 1024 * 1024,
           f"{holding} held ({refused} refused), resident memory {before / 2**20:.0f} MB before, "
           f"{peak / 2**20:.0f} MB with them; searches meanwhile p99 {percentile(times, 0.99) * 1000:.0f} ms")


def rangesAndSecrets():
    path = seededFile(18, "photo_img")
    status, _, whole = fetch(path)
    cases = [("bytes=99999999-", "a range past the end"), ("bytes=0-0,5-9", "two ranges"),
             ("bytes=0-99,99999999-", "a range and one past the end")]
    for spec, what in cases:
        got, headers, body = fetch(path, {"Range": spec})
        right = got == 416 and headers.get("content-range") == f"bytes */{len(whole)}" and not body
        if got == 206 and headers.get("content-type", "").startswith("multipart/byteranges"):
            right = True  # answered part by part
        report("R4.8", f"{what} of a {len(whole)}-byte file ({spec})", status == 200 and right,
               f"HTTP {got}, Content-Range {headers.get('content-range', '-')}, "
               f"Content-Length {headers.get('content-length', '-')}")
    if ARGS.data:
        import os
        mode = os.stat(ARGS.data).st_mode & 0o777
        report("R4.8", "the data folder's mode", mode == 0o700, f"{mode:o}")
    else:
        print("item R4.8: the data folder's mode: skipped (needs --data)")
    if ARGS.service_stderr:
        mobile = f"1390{random.randint(0, 9999999):07d}"
        post([("mact", "reg"), ("act", "send_code"), ("utype", "2"), ("mobile", mobile)], source="127.0.24.1")
        time.sleep(0.5)
        with open(ARGS.service_stderr, errors="replace") as shown:
            lines = [line.strip() for line in shown if mobile in line]
        report("R4.8", "a code sent, on the service's standard error", not any("SMS to" in l for l in lines),
               "; ".join(lines) or f"nothing of {mobile}")
    else:
        print("item R4.8: codes on standard error: skipped (needs --service-stderr)")


# ---- the fifth round: readers that leave mid-file, silent upload declarations (items R5.1, R5.2). Each
# sends from loopback addresses of its own (127.0.54.x-127.0.55.x).

def megabytePicture():
    """The address of a 1 MB picture the service serves: person13's avatar, uploaded from an address of
    its own."""
    source = "127.0.54.99"
    cookie = "; ".join(login("person13", "demo123", source)[1])
    picture = png(16, 16)
    picture = picture[:-12] + pngChunk(b"zzZz", b"\0" * (1024 * 1024)) + picture[-12:]
    reply = upload([("mact", "avatar_photo"), ("username", "person13"), ("act", "avatar"), ("userpwd", "demo123")],
                   "uploadedfile", "filename0.png", picture, cookie, source=source)
    return address(reply, "photo_img")


def processLives(pid):
    """Whether the process runs (a zombie has ended)."""
    try:
        with open(f"/proc/{pid}/status") as status:
            return not any(line.startswith("State:") and line.split()[1] in ("Z", "X") for line in status)
    except OSError:
        return False


def readerResets():
    """Readers of a 1 MB file that take 1 KB of it and leave, as a video player does when the person
    leaves the screen: by a reset, and by a plain close with the rest unread."""
    path = megabytePicture()
    if not path:
        report("R5.1", "readers leaving 1 KB into a 1 MB file", False, "no 1 MB file could be uploaded to read")
        return
    pid = servicePid()
    request = f"GET {path} HTTP/1.1\r\nHost: x\r\n\r\n".encode()
    for reset in (True, False):
        left = 0
        for i in range(100):
            s = fromAddress(f"127.0.54.{1 + i % 8}", timeout=5)
            if s is None:
                continue
            s.setblocking(True)
            s.settimeout(5)
            got = b""
            try:
                s.sendall(request)
                while len(got) < 1024:
                    chunk = s.recv(1024 - len(got))
                    if not chunk:
                        break
                    got += chunk
            except OSError:
                pass
            if reset:
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            s.close()
            left += len(got) >= 1024
        time.sleep(0.5)
        answers = search(timeout=5)[0] is not None
        alive = pid is None or processLives(pid)
        report("R5.1", f"100 readers {'resetting' if reset else 'closing'} 1 KB into a 1 MB file",
               answers and alive and left == 100,
               f"{left} left after 1 KB; the service {'answers' if answers else 'does not answer'}"
               + ("" if pid is None else f", its process {'lives' if alive else 'is gone'}"))
        if not answers:
            return


def silentUploads():
    """2,000 connections from 40 addresses each declaring a 31 MB upload and sending nothing (opened again
    when the service ends them), while a newcomer's job searches are timed from the start."""
    moreFiles()
    upload31 = (b"POST /sphone/index.php HTTP/1.1\r\nHost: x\r\n"
                b"Content-Type: multipart/form-data; boundary=0xKhTmLbOuNdArY\r\nContent-Length: 32505856\r\n\r\n")
    times = []
    searching = threading.Thread(target=lambda: times.extend(timedSearches(12.0)))
    searching.start()
    started = time.monotonic()
    attackers = Attackers(each([f"127.0.55.{i}" for i in range(1, 41)], 50), upload31, again=True)
    opened = time.monotonic() - started
    holding = attackers.held()
    searching.join()
    attackers.stop()
    p50, p99 = percentile(times, 0.5), percentile(times, 0.99)
    first = times[:10]
    report("R5.2", "a newcomer's job searches while 40 addresses x 50 connections declare 31 MB uploads and "
           "send nothing", p99 < 1.0 and max(first, default=10.0) < 1.0,
           f"p50 {p50 * 1000:.0f} ms, p99 {p99 * 1000:.0f} ms of {len(times)} searches, the slowest of the first "
           f"second {max(first, default=10.0) * 1000:.0f} ms; {holding} attacking connections open after "
           f"{opened:.1f} s; the attackers got: "
           + (", ".join(f"{n} {k}" for k, n in sorted(attackers.first.items())) or "nothing"))


# ---- sixth round: the listener, the request slots' start and the framing (items R6.1, R6.4, R6.6). The
# first two start services of their own (--service) on temporary data folders.

class OwnService:
    """A kelvaro-service started by a step (ARGS.service) on a temporary data folder of its own, with
    `arguments`; what it says on standard error is gathered as it comes."""

    def __init__(self, arguments):
        import subprocess
        import tempfile
        self.folder = tempfile.mkdtemp(prefix="kelvaro-attack-")
        self.lines = []
        self.answering = threading.Event()
        self.process = subprocess.Popen([ARGS.service, "--data", self.folder] + arguments,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stderr:
            self.lines.append(line.rstrip("\n"))
            if "answering on" in line:
                self.answering.set()
        self.answering.set()  # it ended

    def started(self, seconds):
        """Whether it answers (its line said so) within the time: a first start seeds the demo data,
        minutes on one processor."""
        self.answering.wait(seconds)
        return self.process.poll() is None and any("answering on" in line for line in self.lines)

    def said(self):
        return " / ".join(line for line in self.lines if "seed" not in line) or "nothing"

    def stop(self):
        import shutil
        import subprocess
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(60)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.reader.join(10)
        shutil.rmtree(self.folder, ignore_errors=True)


def freePort():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def lateSlots():
    """A service whose request slots start 3 s late (its test option --hold-slots-ms: a machine too busy at
    start to run their threads), started on a temporary data folder and a free port: one request sent as
    soon as it listens, and no other, must be answered once the slots are up, not when a next one comes."""
    hold = 3.0
    port = freePort()
    own = OwnService(["--port", str(port), "--hold-slots-ms", str(int(hold * 1000))])
    try:
        if not own.started(900):
            report("R6.1", "the first request to a service whose slots start late", False,
                   f"the service did not start: {own.said()}")
            return
        body = f"mact=jobs&&phonekey={ARGS.phonekey}&&key=Java&&start=0&&row=10".encode()
        started = time.monotonic()
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=hold + 12)
        try:
            connection.request("POST", "/sphone/index.php", body,
                               {"Content-Type": "application/x-www-form-urlencoded"})
            response = connection.getresponse()
            reply = json.loads(response.read())
        except (OSError, http.client.HTTPException, ValueError) as error:
            reply = None
            detail = f"no answer in {time.monotonic() - started:.1f} s ({error})"
        finally:
            connection.close()
        took = time.monotonic() - started
        if reply is not None:
            detail = f"answered (status {reply.get('status')}) {took:.2f} s after it was sent, the slots held {hold:.0f} s"
        report("R6.1", "the first request to a service whose slots start late, answered once they are up with "
               "no other request", reply is not None and reply.get("status") == 1 and took < hold + 2, detail)
    finally:
        own.stop()


def secondService():
    """A second kelvaro-service, on a data folder of its own, started on the running service's port: it
    must not start (its exit status and message), and the first must still answer every request."""
    url = urllib.parse.urlparse(ARGS.url)
    port = url.port or 80
    own = OwnService(["--port", str(port), "--bind", socket.gethostbyname(url.hostname)])
    try:
        started = own.started(900)
        if not started:
            import subprocess
            try:
                own.process.wait(60)
            except subprocess.TimeoutExpired:  # neither answering nor ended: its status stays None
                pass
        status = own.process.poll()
        answers = [search(timeout=10)[0] for _ in range(30)]
        answered = sum(1 for reply in answers if reply and reply.get("status") == 1)
        said = own.said()
    finally:
        own.stop()
    report("R6.4", "a second service started on the port of the running one", not started and status not in
           (None, 0) and "in use" in said and answered == len(answers),
           f"{'it started and answered beside the first' if started else f'exit status {status}'}: \"{said}\"; "
           f"the first answered {answered} of {len(answers)} searches")


def rawExchange(data, timeout=12.0):
    """Sends raw bytes from the attacking client; (the reply's status line, its body, seconds to it)."""
    s = attackerConnection()
    s.settimeout(timeout)
    started = time.monotonic()
    got = b""
    try:
        s.sendall(data)
        while True:
            head, _, body = got.partition(b"\r\n\r\n")
            if _:
                length = [int(line.split(b":", 1)[1]) for line in head.split(b"\r\n")
                          if line.lower().startswith(b"content-length:")]
                if not length or len(body) >= length[0]:
                    break
            chunk = s.recv(65536)
            if not chunk:
                break
            got += chunk
    except OSError:
        pass
    finally:
        s.close()
    took = time.monotonic() - started
    head, _, body = got.partition(b"\r\n\r\n")
    return head.split(b"\r\n")[0].decode("latin-1") or "(nothing)", body, took


def framing():
    """Heads framed otherwise than the client frames them: lines ending in LF only or CR only, methods the
    service does not know or malformed, absolute-form targets. Each answered at once, as documented."""
    search_ = f"mact=jobs&&phonekey={ARGS.phonekey}&&key=Java&&start=0&&row=10"
    url = urllib.parse.urlparse(ARGS.url)
    authority = f"{url.hostname}:{url.port or 80}"
    cases = [
        ("a head of LF line ends", b"GET / HTTP/1.1\nHost: x\n\n", "400", None),
        ("a head of CR line ends", b"GET / HTTP/1.1\rHost: x\r\r", "400", None),
        ("get in lower case", b"get / HTTP/1.1\r\nHost: x\r\n\r\n", "501", None),
        ("PUT of the script", b"PUT /sphone/index.php HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nmact=",
         "501", None),
        ("a malformed method", b"G@T / HTTP/1.1\r\nHost: x\r\n\r\n", "400", None),
        ("an absolute-form GET of a search",
         f"GET http://{authority}/sphone/index.php?{search_} HTTP/1.1\r\nHost: x\r\n\r\n".encode(), "200", 1),
        ("an absolute-form POST of a search",
         f"POST http://{authority}/sphone/index.php HTTP/1.1\r\nHost: x\r\nContent-Length: {len(search_)}"
         f"\r\n\r\n{search_}".encode(), "200", 1),
    ]
    for name, data, expected, script in cases:
        line, body, took = rawExchange(data)
        status = None
        if script is not None:
            try:
                status = json.loads(body).get("status")
            except ValueError:
                status = None
        held = line.startswith(f"HTTP/1.1 {expected}") and took < 2.0 and (script is None or status == script)
        report("R6.6", f"{name}: {expected} at once", held,
               f"\"{line}\" after {took:.2f} s" + (f", status {status}" if script is not None else ""))


# ---- sixth round: a flood of refusals and the log, micro posts holding a NUL, the write-ahead log under
# writes and reads (items R6.5, R6.7, R6.8). Each sends from loopback addresses of its own (127.0.6x.y).

def refusalLines():
    """The refusals the log's files account for (a whole line counts one, a line of counts its count) and
    the lines they take (None without --data)."""
    if not ARGS.data:
        return None
    import glob
    import re
    refused, lines = 0, 0
    for name in glob.glob(f"{ARGS.data}/service.log*"):
        with open(name, errors="replace") as log:
            for line in log:
                counted = re.search(r" refused (\d+) (?:more )?to \S+ within \d+ s \(", line)
                if counted:
                    refused, lines = refused + int(counted.group(1)), lines + 1
                elif re.search(r" refused \d{3} to ", line):
                    refused, lines = refused + 1, lines + 1
    return refused, lines


def refusalFlood():
    """12,000 connections refused (one address holding its share and asking for more, as the attacker's
    12,000 wrote 50 MB of refusals and rotated the codes away within 40 s), then the code sent before them
    read by --last-code, and the lines the refusals took."""
    moreFiles()
    mobile = f"1390{random.randint(0, 9999999):07d}"
    sent = message(post([("mact", "reg"), ("act", "send_code"), ("utype", "2"), ("mobile", mobile)],
                        source="127.0.65.1")[0])
    code = lastCodeOf(mobile)
    before = refusalLines()
    source = "127.0.65.2"
    # Its share of connections, each sending a head a byte a second (kept while its time lasts).
    holders = Attackers(each([source], 64), b"POST /sphone/index.php HTTP/1.1\r\nHost: x\r\n", b"X", 1.0,
                        again=True)
    statuses = {}
    lock = threading.Lock()

    def flood(count):
        for _ in range(count):
            s = fromAddress(source, timeout=5)
            if s is None:
                continue
            s.setblocking(True)
            s.settimeout(5)
            try:
                got = s.recv(64)
            except OSError:
                got = b""
            s.close()
            key = got.split(b"\r\n")[0].decode("latin-1")[:12] if got else "(closed)"
            with lock:
                statuses[key] = statuses.get(key, 0) + 1

    started = time.monotonic()
    floods = [threading.Thread(target=flood, args=(3000,)) for _ in range(4)]
    for thread in floods:
        thread.start()
    for thread in floods:
        thread.join()
    seconds = time.monotonic() - started
    holders.stop()
    refused = statuses.get("HTTP/1.1 503", 0)
    flooded = ", ".join(f"{n} {k}" for k, n in sorted(statuses.items()))
    if before is None:
        print(f"item R6.5: the log after {refused} refused connections: skipped (needs --data and --service; "
              f"the flood got {flooded} in {seconds:.1f} s)")
        return
    time.sleep(11)  # the interval of the refusals' counts ends (10 s) and its lines are written
    after = refusalLines()
    report("R6.5", f"{refused} connections refused in {seconds:.1f} s, in the log",
           refused >= 10000 and after[1] - before[1] <= 50,
           f"{after[0] - before[0]} refusals in {after[1] - before[1]} lines; the flood got {flooded}")
    again = lastCodeOf(mobile)
    report("R6.5", "the code sent before them, by --last-code", bool(code) and again == code,
           f"\"{sent}\", then {code or 'no code'} before and {again or 'no code'} after")


def nulPosts():
    """1,000 micro job posts holding a NUL from 50 addresses (20 each), as the attacker's slowed every keyword
    search from 0.17 to 0.75 ms; a keyword search that finds nothing timed before and after them."""
    def timed():
        times = []
        for _ in range(300):
            reply, _, took = post([("mact", "simple_list"), ("key", "不存在的词语"), ("start", "0"), ("row", "10")],
                                  source="127.0.67.250")
            if reply and reply.get("status") == 1:
                times.append(took)
        return statistics.median(times) if times else 10.0

    before = timed()
    answers = {}
    for a in range(50):
        for i in range(20):
            reply = post([("mact", "simple_operation"), ("act", "add"), ("comname", "某物流"), ("jobname", "搬运工"),
                          ("amount", "1"), ("district", "104"), ("sdistrict", "0"),
                          ("detailed", f"装卸{a}-{i}\0隐藏"), ("contact", "王"), ("tel", "13911112222"),
                          ("subsite_id", "4"), ("pwd", "1234"), ("validity", "7")], source=f"127.0.67.{a + 1}")[0]
            answers[message(reply)] = answers.get(message(reply), 0) + 1
    after = timed()
    report("R6.7", "1,000 micro job posts holding a NUL from 50 addresses",
           set(answers) == {"内容含有非法字符"}, ", ".join(f"\"{m}\" x{c}" for m, c in answers.items()))
    report("R6.7", "a keyword search that finds nothing, before and after them", after <= before * 1.5 + 0.0005,
           f"p50 {before * 1000:.2f} ms before, {after * 1000:.2f} ms after (the client's time, HTTP included)")


def walUnderLoad():
    """8 clients of their own addresses each saving a resume's self-evaluation of 1,000 characters and
    searching jobs in turn, for 20 s, while the write-ahead log is sampled every 5 ms; then 3 quiet
    seconds."""
    if not ARGS.data:
        print("item R6.8: the write-ahead log under load: skipped (needs --data)")
        return
    import os
    path = os.path.join(ARGS.data, "kelvaro.db-wal")
    largest = [0]
    done = threading.Event()

    def sample():
        while not done.wait(0.005):
            try:
                largest[0] = max(largest[0], os.path.getsize(path))
            except OSError:
                pass

    counts = {"saved": 0, "searched": 0, "other": 0}
    lock = threading.Lock()

    def client(n):
        source, name = f"127.0.68.{n + 1}", f"person{n + 1:02d}"
        cookie = "; ".join(login(name, "demo123", source)[1])
        listed = post([("mact", "resume_list"), ("username", name), ("userpwd", "demo123")], cookie, source=source)[0]
        rows = (listed or {}).get("data") or []
        if not rows:
            return
        pid = str(rows[0]["id"])
        ends = time.monotonic() + 20
        while time.monotonic() < ends:
            text = "".join(chr(0x4e00 + random.randint(0, 20000)) for _ in range(1000))
            saved = post([("mact", "edit_resume_specialty"), ("username", name), ("userpwd", "demo123"),
                          ("act", "save"), ("pid", pid), ("specialty", text)], cookie, source=source)[0]
            found = post([("mact", "jobs"), ("key", "开发"), ("start", "0"), ("row", "10")], source=source)[0]
            with lock:
                counts["saved" if saved and saved.get("status") == 1 else "other"] += 1
                counts["searched" if found and found.get("status") == 1 else "other"] += 1

    sampler = threading.Thread(target=sample)
    sampler.start()
    clients = [threading.Thread(target=client, args=(n,)) for n in range(8)]
    for thread in clients:
        thread.start()
    for thread in clients:
        thread.join()
    time.sleep(3)  # the store's round empties the log once no request has come for a round
    done.set()
    sampler.join()
    after = os.path.getsize(path) if os.path.exists(path) else 0
    report("R6.8", "the write-ahead log under 8 clients saving and searching, and after 3 quiet seconds",
           largest[0] <= 40 * 1024 * 1024 and after == 0,
           f"at most {largest[0] / 2**20:.1f} MB, then {after / 2**20:.1f} MB; {counts['saved']} saves, "
           f"{counts['searched']} searches, {counts['other']} refused or unanswered")


# ---- uploads received into files: five addresses sending two 31 MB uploads each, slowly (item R6.2).
# Sends from loopback addresses of its own (127.0.62.x).

def uploadsIntoFiles(rate=130 * 1024, count=2):
    """5 addresses x `count` uploads of 31 MB (the largest the service takes), each sent at `rate` bytes a
    second as a video upload with no session, while another address's 50 KB form (a job search in fields
    the service takes) is timed every 0.1 s from its start to its end, and the service's resident memory
    is read twice a second (from /proc: the service must run on this machine)."""
    moreFiles()
    pid = servicePid()
    length = 31 * 1024 * 1024
    boundary = "0xKhTmLbOuNdArY"
    head = b""
    fields = [("phonekey", ARGS.phonekey), ("mact", "edit_resume_video"), ("act", "save"), ("pid", "1")]
    for name, value in fields:
        head += f"--{boundary}\r\nContent-Disposition: form-data; name=\"{name}\"\r\n\r\n{value}\r\n".encode()
    head += (f"--{boundary}\r\nContent-Disposition: form-data; name=\"video_url\"; filename=\"take.mp4\"\r\n"
             f"Content-Type: video/mp4\r\n\r\n").encode()
    tail = f"\r\n--{boundary}--\r\n".encode()
    filler = length - len(head) - len(tail)
    request = (f"POST /sphone/index.php HTTP/1.1\r\nHost: x\r\n"
               f"Content-Type: multipart/form-data; boundary={boundary}\r\n"
               f"Content-Length: {length}\r\n\r\n").encode()

    class Upload:
        def __init__(self, source):
            self.socket = fromAddress(source, timeout=5)
            self.sent = 0  # of the body
            self.reply = b""
            self.failed = self.socket is None
            if not self.failed:
                try:
                    self.socket.setblocking(True)
                    self.socket.sendall(request)
                    self.socket.setblocking(False)
                except OSError:
                    self.failed = True

        def chunk(self, size):
            """The next `size` bytes of the body (the multipart head, the movie's bytes, its end)."""
            out = b""
            at = self.sent
            end = min(length, at + size)
            if at < len(head):
                out += head[at:min(end, len(head))]
            lo, hi = max(at, len(head)), min(end, len(head) + filler)
            if hi > lo:
                out += b"\0" * (hi - lo)
            lo = max(at, len(head) + filler)
            if end > lo:
                out += tail[lo - len(head) - filler:end - len(head) - filler]
            return out

        def step(self, size):
            if self.failed or self.sent >= length:
                return
            try:
                self.sent += self.socket.send(self.chunk(size))
            except BlockingIOError:
                pass
            except OSError:
                self.failed = True

        def read(self):
            if self.socket is None:
                return
            try:
                while True:
                    got = self.socket.recv(65536)
                    if not got:
                        break
                    self.reply += got
            except (BlockingIOError, OSError):
                pass

    uploads = [Upload(f"127.0.62.{a}") for a in range(1, 6) for _ in range(count)]
    stopping = threading.Event()

    def send():
        period = 0.1
        while not stopping.is_set() and any(u.sent < length and not u.failed for u in uploads):
            started = time.monotonic()
            for u in uploads:
                u.step(int(rate * period))
                u.read()
            stopping.wait(max(0.0, period - (time.monotonic() - started)))

    times = []

    def forms():
        fields = [("mact", "jobs"), ("key", "Java"), ("start", "0"), ("row", "10")]
        fields += [(f"note{i}", "f" * 1500) for i in range(34)]
        while not stopping.is_set():
            reply, _, took = post(fields, timeout=10, source="127.0.62.99")
            times.append(took if reply and reply.get("status") == 1 else 10.0)
            time.sleep(0.1)

    sender = threading.Thread(target=send)
    bystander = threading.Thread(target=forms)
    before = residentBytes(pid) if pid else 0
    peak = before
    started = time.monotonic()
    sender.start()
    bystander.start()
    while sender.is_alive():
        sender.join(0.5)
        if pid:
            peak = max(peak, residentBytes(pid))
    # The last replies, once every body has gone.
    ends = time.monotonic() + 10
    while time.monotonic() < ends and not all(u.failed or b"\r\n\r\n" in u.reply for u in uploads):
        for u in uploads:
            u.read()
        time.sleep(0.1)
        if pid:
            peak = max(peak, residentBytes(pid))
    stopping.set()
    bystander.join()
    took = time.monotonic() - started
    for u in uploads:
        if u.socket is not None:
            u.socket.close()
    whole = sum(1 for u in uploads if u.sent >= length)
    answered = {}
    for u in uploads:
        key = u.reply.split(b"\r\n")[0].decode("latin-1")[:12] if u.reply.startswith(b"HTTP/") else \
            ("(no reply)" if not u.failed else "(ended)")
        answered[key] = answered.get(key, 0) + 1
    p50, p99 = percentile(times, 0.5), percentile(times, 0.99)
    held = p99 < 1.0 and whole == len(uploads) and answered.get("HTTP/1.1 200", 0) == len(uploads)
    detail = (f"{whole} of {len(uploads)} uploads sent whole in {took:.0f} s, answered: "
              + ", ".join(f"{n} {k}" for k, n in sorted(answered.items()))
              + f"; the forms p50 {p50 * 1000:.0f} ms, p99 {p99 * 1000:.0f} ms of {len(times)}")
    if pid:
        held = held and peak < 200 * 1024 * 1024
        detail += f"; resident memory {before / 2**20:.0f} MB before, at most {peak / 2**20:.0f} MB meanwhile"
    else:
        detail += "; resident memory not read (the service runs elsewhere)"
    report("R6.2", f"a 50 KB form while 5 addresses x {count} uploads of 31 MB come at {rate // 1024} KB/s "
           "each", held, detail)


def repeatedSearches():
    """The job search's replies given again: a list asked for again and again shows at once a job
    published and then deleted meanwhile; one address asking 5,000 distinct searches of 50 rows (a field
    the list ignores, varied) on 8 connections holds up neither a bystander's search nor the service's
    memory (read from /proc when the service runs here)."""
    page = [("mact", "jobs"), ("start", "0"), ("row", "10"), ("subsite_id", "4")]

    def names():
        reply = post(page, source="127.0.70.1")[0]
        return [row.get("jobs_name") for row in (reply or {}).get("data") or []]

    for _ in range(50):
        names()
    name = "复查职位" + secrets.token_hex(3)
    job = [("act", "save"), ("add_mode", "1"), ("jobs_name", name), ("nature", "1"), ("topclass", "5"),
           ("category", "52"), ("subclass", "522"), ("amount", "3"), ("district", "104"), ("subsite_id", "4"),
           ("wage", "3"), ("education", "2"), ("experience", "1"), ("contents", "负责货物装卸"),
           ("contact", "王先生"), ("telephone", "13910000001")]
    company = [("username", "hr27"), ("userpwd", "demo123")]
    published = post([("mact", "add_jobs")] + company + job, source="127.0.70.2")[0]
    shown = name in names()
    deleted = None
    if published and published.get("status") == 1:
        deleted = post([("mact", "delete_jobs")] + company + [("id", str(published["data"]["pid"]))],
                       source="127.0.70.2")[0]
    gone = name not in names()
    report("R6.10", "a job published, then deleted, while its list is asked again and again",
           shown and bool(deleted) and deleted.get("status") == 1 and gone,
           f"published: \"{message(published) or 'yes'}\", in the next search: {shown}; deleted: "
           f"\"{message(deleted) or 'yes'}\", gone from the next search: {gone}")

    bystanderPage = [("mact", "jobs"), ("key", "开发"), ("start", "0"), ("row", "10")]

    def bystander(count=None, seconds=0.0):
        times, ends = [], time.monotonic() + seconds
        while (len(times) < count) if count is not None else (time.monotonic() < ends):
            reply, _, took = post(bystanderPage, source="127.0.70.4", timeout=10)
            times.append(took if reply and reply.get("status") == 1 else 10.0)
        return times

    quiet = bystander(100)
    pid = servicePid()
    before = residentBytes(pid) if pid else 0
    import multiprocessing
    context = multiprocessing.get_context("fork")
    sent, failed = context.Value("i", 0), context.Value("i", 0)
    note = "x" * 900

    def flood(i):
        n = 0
        while True:
            with sent.get_lock():
                if sent.value >= 5000:
                    return
                sent.value += 1
            reply = post([("mact", "jobs"), ("start", "0"), ("row", "50"), ("note", f"{note}{i}-{n}")],
                         source="127.0.70.3", timeout=10)[0]
            n += 1
            if not reply or reply.get("status") != 1:
                with failed.get_lock():
                    failed.value += 1

    def floodProcess(part):
        threads = [threading.Thread(target=flood, args=(part * 2 + i,)) for i in range(2)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()

    # The 8 connections come from processes of their own: the bystander's times are the service's.
    processes = [context.Process(target=floodProcess, args=(part,)) for part in range(4)]
    started = time.monotonic()
    for process in processes:
        process.start()
    timings = []
    while any(process.is_alive() for process in processes):
        timings += bystander(count=10)
    for process in processes:
        process.join()
    counts = {"sent": sent.value, "failed": failed.value}
    seconds = time.monotonic() - started
    grown = (residentBytes(pid) - before) / 1e6 if pid else 0.0
    p50, p99 = percentile(timings, 0.5), percentile(timings, 0.99)
    report("R6.10", "5,000 distinct searches of 50 rows from one address on 8 connections beside a bystander's "
                    "keyword search", p99 < 0.05 and grown < 40 and counts["failed"] == 0,
           f"{counts['sent']} sent in {seconds:.1f} s ({counts['failed']} failed); bystander p50 {p50 * 1000:.1f} "
           f"ms, p99 {p99 * 1000:.1f} ms over {len(timings)} (alone before: p50 "
           f"{percentile(quiet, 0.5) * 1000:.1f} ms, p99 {percentile(quiet, 0.99) * 1000:.1f} ms); resident "
           + (f"memory grew {grown:.1f} MB" if pid else "memory not read (the service runs elsewhere)"))


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--url", default="http://127.0.0.1:8620")
    parser.add_argument("--phonekey", default="520831")
    parser.add_argument("--known-code", default="", help="the service's --sms-code, when it has one")
    parser.add_argument("--session-ttl", type=int, default=0,
                        help="the service's --session-ttl, when it is a few seconds (tries an idle session's logout)")
    parser.add_argument("--only", default="", help="the steps to run, by name, separated by commas (all: empty)")
    parser.add_argument("--data", default="", help="the service's data folder, when it runs on this machine")
    parser.add_argument("--service", default="build/release/service/kelvaro-service",
                        help="the kelvaro-service program (for --last-code with --data)")
    parser.add_argument("--service-stderr", default="",
                        help="the file the service's standard error goes to (no code may reach it)")
    parser.add_argument("--ipv6-url", default="", help="a service listening on IPv6, e.g. http://[fd00:5::1]:8621")
    parser.add_argument("--ipv6-prefix", default="",
                        help="the first four groups of a /64 this machine answers for, e.g. fd00:5:0:1")
    ARGS = parser.parse_args()
    if search()[0] is None:
        raise SystemExit(f"no service answers at {ARGS.url}")
    for step in (contacts, publicIds, forgedOutsideTokens, outsidePasswordGuesses, overlong, uploadKinds,
                 reUploads, storageCap, codes, slowSenders, slowBodies, wrongPasswords, resetFromAnotherDevice,
                 overlongPasswords, registrationFlood, strangerLockout, logoutKey, microPostGuesses,
                 heldConnections, manyConnections, rangesAndSecrets,
                 logForging, hotWordBuying, writesOverGet, smallerFaults, codeSends, hashingShare,
                 registrationsPerAddress, emailSquatting, providerLimits, growthUploads, growthFeedback,
                 growthJobs, grownKeywordSearch, hotWordsFreeze, readerResets, silentUploads, privateFileNames,
                 longLoginNames, downloadShares, keyedSearchShare, rowBounds, codesPerNetwork,
                 lateSlots, secondService, framing, madeUpNameFlood,
                 refusalFlood, nulPosts, walUnderLoad, uploadsIntoFiles,
                 repeatedSearches):
        if ARGS.only and step.__name__ not in ARGS.only.split(","):
            continue
        step()
    print(f"{sum(RESULTS)} of {len(RESULTS)} held")
    raise SystemExit(0 if all(RESULTS) else 1)


if __name__ == "__main__":
    main()
