#!/usr/bin/python3
"""The demo distributor's order desk: for every order file (*.zak) that
arrives in the tree, publish its acceptance marker (GUID.otk) a few seconds
later, and for every third order a rejection file for its first line.

    accept-orders.py TREE CLIENT_FILE_NAME [DELAY_SECONDS]
"""
import datetime
import os
import sys
import time

tree, client = sys.argv[1], sys.argv[2]
delay = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
seen = {}
accepted = 0

while True:
    now = time.time()
    for name in sorted(os.listdir(tree)):
        if name.endswith(".zak") and name not in seen:
            seen[name] = now
    for name, arrived in list(seen.items()):
        if arrived is None or now - arrived < delay:
            continue
        seen[name] = None
        try:
            with open(os.path.join(tree, name), encoding="cp1251") as f:
                lines = [l.rstrip("\r\n").split(";") for l in f if l.strip()]
        except OSError:
            continue
        if not lines or len(lines[0]) < 9:
            continue
        guid = lines[0][8]
        if "/" in guid or ".." in guid:
            continue
        open(os.path.join(tree, guid + ".otk"), "w").close()
        accepted += 1
        if accepted % 3 == 1:
            code, price, quantity = lines[0][0], lines[0][1].replace(",", "."), lines[0][2]
            today = datetime.date.today().strftime("%d.%m.%Y")
            row = "\t".join([name.split("@")[0], code, today, "Позиция " + code, "Фармстандарт",
                             "", price, "1", quantity])
            os.makedirs(os.path.join(tree, "rejections"), exist_ok=True)
            stamp = datetime.datetime.now().strftime("%H%M%S")
            with open(os.path.join(tree, "rejections", "От" + stamp + "." + client), "w",
                      encoding="cp1251", newline="") as f:
                f.write(row + "\r\n")
    time.sleep(2)
