#!/usr/bin/env python3
"""Writes the instrument data files of the tests and the readings they must give.

Independent of the program: the layouts are written here from the file description
(header word with model code and version, record size, then number, time, 12-byte name,
360-byte record and byte-sum checksum) and the reading layout (400 bytes).
"""
import struct

def record_bytes(seed, vertical=False, rho=250.5):
    data = bytearray((seed * 31 + k * 7) & 0xFF for k in range(360))
    data[28] = 0x04 if vertical else 0x00          # reading byte 64: loop flags
    data[78:80] = struct.pack('<H', 880)           # reading byte 114: frequency
    data[328:332] = struct.pack('<f', rho)         # reading byte 364: Rho
    return bytes(data)

def dvk_record(number, time, name, data, checksum_delta=0):
    name = name.ljust(12, b'\0')[:12]
    return struct.pack('<ii', number, time) + name + data + struct.pack('<I', (sum(data) + checksum_delta) & 0xFFFFFFFF)

def reading(time, name, data):
    m = bytearray(400)
    n = name[:12].split(b'\0')[0]
    m[4:4 + len(n)] = n
    m[32:40] = struct.pack('<d', 32874.0 + time // 86400 + (time % 86400) / 86400.0)
    m[40:396] = data[4:360]
    return bytes(m)

def header(code, version=1, size=360):
    return struct.pack('<Ii', (version << 26) | code, size)

erased = b'\xff' * 11 + b'\0'
recs = [
    (0, 1000000000, b'LINE1', record_bytes(1), 0),
    (1, 1000000060, b'LINE1', record_bytes(2, vertical=True, rho=77.25), 0),  # Rho kept from the file
    (2, 1000000120, b'LINE1', record_bytes(3), 5),                            # bad checksum: skipped
    (3, 1000000180, erased, record_bytes(4), 0),                              # erased: skipped
    (4, 1000086399, b'TWELVECHARSX', record_bytes(5), 0),                     # 12 bytes, no NUL
]
body = b''.join(dvk_record(*r) for r in recs)
after_end = dvk_record(5, 1000000300, b'AFTEREND', record_bytes(6))
with open('basic.dvk', 'wb') as f:
    f.write(header(1) + body + struct.pack('<i', -1) + after_end)
with open('basic.readings', 'wb') as f:
    for number, time, name, data, delta in recs:
        if delta == 0 and name != erased:
            f.write(reading(time, name, data))

good = dvk_record(0, 5, b'A', record_bytes(7))
with open('truncated.dvk', 'wb') as f:
    f.write(header(2) + good + dvk_record(1, 6, b'B', record_bytes(8))[:200])
with open('truncated.readings', 'wb') as f:
    f.write(reading(5, b'A', record_bytes(7)))
