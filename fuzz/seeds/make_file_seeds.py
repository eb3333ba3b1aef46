#!/usr/bin/env python3
"""Writes the seeds of the file targets from the sample survey and the byte layouts:
operations, add_file and settings. Run from the repository root."""
import os
import struct

ROOT = os.path.dirname(os.path.abspath(__file__))
SAMPLE = open(os.path.join(ROOT, '..', '..', 'samples', 'sample.zel'), 'rb').read()
HEADER = 1029
READING = 400


def readings(indices):
    return b''.join(SAMPLE[HEADER + READING * i:HEADER + READING * (i + 1)] for i in indices)


def survey(type_code, indices):
    return struct.pack('<I', 0x80000001) + bytes([type_code]) + SAMPLE[5:HEADER] + readings(indices)


def write(target, name, data):
    os.makedirs(os.path.join(ROOT, target), exist_ok=True)
    with open(os.path.join(ROOT, target, name), 'wb') as f:
        f.write(data)


def op(code, *params):
    params = list(params) + [0.0] * (6 - len(params))
    return bytes([code]) + struct.pack('<6f', *params)


def operations(options, rejected, ops, indices):
    return bytes([options, rejected, len(ops)]) + b''.join(ops) + readings(indices)


SPREAD = [0, 1, 2, 3, 10, 11, 50, 51, 200, 201]
write('operations', 'spacing_and_corrections', operations(0x02, 0x00, [
    op(0, 1.5, 0, 0), op(1, 2, 1, 1), op(5), op(12), op(14), op(15, 12.5), op(16, 10, 0.5), op(0x20 | 17)], SPREAD))
write('operations', 'selection_and_filters', operations(0x05, 0x24, [
    op(6, 440), op(7, 880), op(8, 20), op(9, 40), op(10), op(11, 1, 1, 1, 1, 1, 1), op(2, 0, 0, 0, 5, 5, 5),
    op(3, 0, 0, 0, 1, 1, 1)], SPREAD))
write('operations', 'topography_and_names', operations(0xC2, 0x00, [op(4, 10, 20, 30, 40, 50, 60), op(0x60 | 13, 0, 0)],
                                                      [0, 1, 2, 300, 301]))

write('add_file', 'same_model', struct.pack('<H', HEADER + 2 * READING) + survey(2, [0, 1]) + survey(2, [2, 3, 4]))
write('add_file', 'other_model', struct.pack('<H', HEADER + READING) + survey(2, [0]) + survey(3, [5]))
write('add_file', 'cut_reading', struct.pack('<H', HEADER + READING) + survey(2, [0]) + survey(2, [1])[:-7])
write('add_file', 'into_empty', struct.pack('<H', HEADER) + survey(2, []) + survey(2, [7]))


def ini_bytes(raw):
    # Qt's INI escapes for a byte array value.
    out = ''
    for b in raw:
        out += '\\0' if b == 0 else '\\x%x' % b if b < 32 or b > 126 or chr(b) in '\\"' else chr(b)
    return out


tab = struct.pack('<128i', *([1] * 23 + [0] * 105))
write('settings', 'zelmo_and_calibrate', (
    '[Initialisation]\n'
    'Dravik\\TabSeparateur=59\n'
    'Dravik\\PortNum=3\n'
    'Dravik\\Top=40\n'
    'Dravik\\Left=60\n'
    'Dravik\\Width=900\n'
    'Dravik\\Height=650\n'
    'Dravik\\PortNumModem=1\n'
    'Dravik\\LastFile=/home/field/2026/line 12.zel\n'
    'Dravik\\TabColumn="@ByteArray(' + ini_bytes(tab) + ')"\n'
    'DravikCalibrate\\PortNum=99\n').encode())
write('settings', 'hand_edited', (
    '[Initialisation]\n'
    'Dravik\\PortNum= 250 \n'
    'Dravik\\Width=wide\n'
    'Dravik\\TabColumn=5\n'
    'Dravik\\LastFile=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\n').encode())
# A list value (type 9) whose count asks for 128 GB, spelled as Qt writes it and with its '@' and
# its letters made by escapes.
write('settings', 'variant_count', (
    '[Initialisation]\n'
    'Dravik\\PortNum=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n'
    'Dravik\\Top=\\x40V\\x61riant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n'
    'Dravik\\Left=\\100V\\zariant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n'
    'Dravik\\Height="@V""ariant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)"\n').encode())
