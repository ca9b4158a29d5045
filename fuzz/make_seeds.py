#!/usr/bin/env python3
"""Writes the SQLite seed inputs of the store fuzz targets: stores laid out as
the game writes them (same schema, same type codes), with a full profile.
The navigation cache seed comes from the target itself:
ISL_FUZZ_WRITE_SEED=fuzz/seeds/nav_cache/yard.bin build-fuzz/fuzz/fuzz_nav_cache"""
import os
import sqlite3

here = os.path.dirname(os.path.abspath(__file__))
profile = [("Coin", 0, 42), ("Rank", 0, 3), ("Head", 0, 2), ("Shoes", 0, 1), ("Pant", 0, 4),
           ("Jacket", 0, 5), ("Hat", 0, 6), ("GQ", 0, 2), ("CG", 0, 1), ("CamSX", 1, 0.6),
           ("CamSY", 1, 0.6), ("AimSX", 1, 0.5), ("AimSY", 1, 0.5), ("SFX", 1, 1.0),
           ("MUSIC", 1, 0.75), ("PlayerName", 2, "Ada <b>"), ("PlayerID", 2, "P12345678"),
           ("bestTime", 1, 61.5), ("hat", 0, 3)]


def fresh(path):
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    return sqlite3.connect(path)


db = fresh(os.path.join(here, "seeds/prefs_store/profile.sqlite"))
db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
           "value NOT NULL)")
db.executemany("INSERT INTO prefs VALUES(?, ?, ?)", profile)
db.commit()
db.close()

db = fresh(os.path.join(here, "seeds/cloud_store/account.sqlite"))
db.executescript(
    "CREATE TABLE device(slot INTEGER PRIMARY KEY CHECK(slot = 0), account TEXT NOT NULL);"
    "CREATE TABLE accounts(id TEXT PRIMARY KEY NOT NULL, created INTEGER NOT NULL);"
    "CREATE TABLE items(account TEXT NOT NULL, key TEXT NOT NULL, type INTEGER NOT NULL, "
    "value TEXT NOT NULL, PRIMARY KEY(account, key));"
    "INSERT INTO device VALUES(0, 'anon-seed');"
    "INSERT INTO accounts VALUES('anon-seed', 1766570000);")
cloud_type = {0: 1, 1: 2, 2: 0}  # the cloud numbers string 0, int 1, float 2
db.executemany("INSERT INTO items VALUES('anon-seed', ?, ?, ?)",
               [(k, cloud_type[t], str(v)) for k, t, v in profile])
db.commit()
db.close()
