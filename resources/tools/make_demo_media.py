#!/usr/bin/env python3
"""Writes the demo media of the build bundle ("DemoMedia/"): a camera roll of
a few pictures and one tiny movie (an MP4 holding only the boxes the client
reads: "ftyp", "moov" with its "mvhd", and an empty "mdat"), one other album,
and the places around one position that the map stand-in answers from.
Only the standard library.

Run from anywhere: python3 resources/tools/make_demo_media.py
The generated files are committed; run it again after changing a fixture."""
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.normpath(os.path.join(HERE, "..", "VESKBundle.bundle", "DemoMedia"))
ROLL = os.path.join(DEMO, "CameraRoll")


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def landscape(sky, ground, sun):
    def pixel(x, y):
        if (x - 230) ** 2 + (y - 60) ** 2 < 26 ** 2:
            return sun
        horizon = 150 + int(12 * ((x // 40) % 2))
        return ground if y > horizon else sky
    return pixel


def stripes(a, b):
    return lambda x, y: a if ((x + y) // 24) % 2 else b


def box(kind, payload):
    return struct.pack(">I", len(payload) + 8) + kind + payload


def mp4(timescale, duration):
    mvhd = struct.pack(">B3xIIII", 0, 0, 0, timescale, duration)
    mvhd += struct.pack(">IH10x", 0x00010000, 0x0100)                      # rate 1.0, volume 1.0
    mvhd += struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000)  # unity matrix
    mvhd += bytes(24) + struct.pack(">I", 2)                                # pre-defined, next track id
    return (box(b"ftyp", b"isom" + struct.pack(">I", 0x200) + b"isomiso2mp41") +
            box(b"moov", box(b"mvhd", mvhd)) + box(b"mdat", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def places():
    # Around Tiananmen; offsets in thousandths of a degree, nearest first by
    # design of the list only loosely (the stand-in sorts by distance).
    names = [
        ("天安门", "北京市东城区长安街"), ("人民大会堂", "北京市西城区西长安街"),
        ("国家博物馆", "北京市东城区东长安街16号"), ("故宫博物院", "北京市东城区景山前街4号"),
        ("中山公园", "北京市东城区中华路4号"), ("劳动人民文化宫", "北京市东城区天安门东侧"),
        ("前门", "北京市东城区前门大街"), ("正阳门", "北京市东城区正阳门"),
        ("北京坊", "北京市西城区廊房头条"), ("大栅栏", "北京市西城区大栅栏街"),
        ("王府井", "北京市东城区王府井大街"), ("东单", "北京市东城区东单北大街"),
        ("西单", "北京市西城区西单北大街"), ("北海公园", "北京市西城区文津街1号"),
        ("景山公园", "北京市西城区景山西街44号"), ("南锣鼓巷", "北京市东城区南锣鼓巷"),
        ("什刹海", "北京市西城区羊房胡同"), ("国家大剧院", "北京市西城区西长安街2号"),
        ("天坛公园", "北京市东城区天坛东里甲1号"), ("崇文门", "北京市东城区崇文门内大街"),
        ("宣武门", "北京市西城区宣武门内大街"), ("和平门", "北京市西城区和平门"),
        ("琉璃厂", "北京市西城区琉璃厂东街"), ("北京站", "北京市东城区毛家湾胡同甲13号"),
        ("东交民巷", "北京市东城区东交民巷"), ("金融街", "北京市西城区金融大街"),
        ("美术馆", "北京市东城区五四大街1号"), ("协和医院", "北京市东城区帅府园1号"),
    ]
    out = []
    for i, (name, address) in enumerate(names):
        step = 0.0009 * (i + 1)
        lat = 39.915 + step * (1 if i % 2 == 0 else -1) * (0.6 if i % 3 else 1.0)
        lon = 116.404 + step * (1 if i % 4 < 2 else -1) * 0.8
        out.append({"name": name, "address": address, "latitude": round(lat, 6), "longitude": round(lon, 6)})
    return out


def main():
    write(os.path.join(ROLL, "IMG_0001.png"), png(320, 240, landscape((120, 180, 235), (70, 150, 80), (250, 210, 60))))
    write(os.path.join(ROLL, "IMG_0002.png"), png(240, 320, stripes((27, 73, 138), (240, 240, 240))))
    write(os.path.join(ROLL, "IMG_0003.png"), png(320, 240, landscape((250, 170, 120), (90, 90, 110), (255, 240, 200))))
    write(os.path.join(ROLL, "IMG_0004.png"), png(200, 200, stripes((46, 170, 92), (255, 255, 255))))
    write(os.path.join(ROLL, "MOV_0005.mp4"), mp4(600, 1800))
    write(os.path.join(ROLL, "Screenshots", "SHOT_0001.png"), png(160, 284, stripes((51, 51, 51), (200, 200, 200))))
    fixture = {"position": {"latitude": 39.915, "longitude": 116.404}, "places": places()}
    write(os.path.join(DEMO, "places.json"),
          (json.dumps(fixture, ensure_ascii=False, indent=1) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
