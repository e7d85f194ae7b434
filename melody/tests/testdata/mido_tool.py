#!/usr/bin/env python3
"""MIDI fixtures written and read back by mido, the independent reference of the melody suite.

  mido_tool.py make FOLDER         writes the fixture files into FOLDER
  mido_tool.py dump FILE OUT       writes FILE's tracks as "delta hexbytes" lines into OUT
  mido_tool.py mergedump FILE OUT  the same for mido's merge of all tracks into one
  mido_tool.py times FILE OUT      writes "on|off CHANNEL NOTE SECONDS" per note event, as mido plays it
"""
import sys

import mido
from mido import Message, MetaMessage, MidiFile, MidiTrack


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return out


def event_bytes(msg):
    if msg.type == 'sysex':
        # The file form: F0, the length, the data and F7.
        return [0xF0] + vlq(len(msg.data) + 1) + list(msg.data) + [0xF7]
    return list(msg.bytes())


def write_dump(tracks, out):
    with open(out, 'w') as f:
        for track in tracks:
            f.write('track\n')
            for msg in track:
                f.write('%d %s\n' % (msg.time, ''.join('%02X' % b for b in event_bytes(msg))))


def notes(track, channel, pitches, step, length, velocity=90):
    for p in pitches:
        track.append(Message('note_on', channel=channel, note=p, velocity=velocity, time=step))
        track.append(Message('note_off', channel=channel, note=p, velocity=0, time=length))


def make(folder):
    # Format 0, running status (mido writes it), programs and controllers.
    mid = MidiFile(type=0, ticks_per_beat=96)
    t = MidiTrack()
    mid.tracks.append(t)
    t.append(MetaMessage('set_tempo', tempo=500000, time=0))
    t.append(Message('program_change', channel=0, program=13, time=0))
    t.append(Message('control_change', channel=0, control=7, value=100, time=0))
    for p in (60, 62, 64, 65, 67):
        t.append(Message('note_on', channel=0, note=p, velocity=80, time=48))
        t.append(Message('note_on', channel=0, note=p, velocity=0, time=48))
    t.append(Message('pitchwheel', channel=0, pitch=-2000, time=10))
    mid.save(folder + '/format0_running.mid')

    # Format 1 with a tempo map, meta events, two note tracks, drums and NRPN pairs.
    mid = MidiFile(type=1, ticks_per_beat=480)
    conductor = MidiTrack()
    mid.tracks.append(conductor)
    conductor.append(MetaMessage('track_name', name='Tempo map', time=0))
    conductor.append(MetaMessage('time_signature', numerator=3, denominator=4, time=0))
    conductor.append(MetaMessage('key_signature', key='Bb', time=0))
    conductor.append(MetaMessage('set_tempo', tempo=400000, time=0))
    conductor.append(MetaMessage('set_tempo', tempo=600000, time=960))
    conductor.append(MetaMessage('set_tempo', tempo=300000, time=1920))
    melody = MidiTrack()
    mid.tracks.append(melody)
    melody.append(Message('program_change', channel=1, program=40, time=0))
    notes(melody, 1, [72, 74, 76, 77, 79, 81], 0, 240)
    drums = MidiTrack()
    mid.tracks.append(drums)
    drums.append(Message('control_change', channel=9, control=99, value=3, time=0))
    drums.append(Message('control_change', channel=9, control=98, value=7, time=0))
    notes(drums, 9, [36, 38, 42, 36], 120, 120, 110)
    drums.append(Message('control_change', channel=2, control=99, value=1, time=0))
    drums.append(Message('control_change', channel=2, control=98, value=5, time=30))
    mid.save(folder + '/format1_tempo_map.mid')

    # System exclusive: a master-volume message and a GM reset, with meta events between
    # channel events of the same status.
    mid = MidiFile(type=0, ticks_per_beat=120)
    t = MidiTrack()
    mid.tracks.append(t)
    t.append(Message('sysex', data=[0x7E, 0x7F, 0x09, 0x01], time=0))
    t.append(Message('sysex', data=[0x7F, 0x7F, 0x04, 0x01, 0x00, 0x50], time=0))
    t.append(Message('note_on', channel=3, note=60, velocity=100, time=10))
    t.append(MetaMessage('text', text='Intro', time=0))
    t.append(Message('note_on', channel=3, note=64, velocity=100, time=0))
    t.append(MetaMessage('marker', text='B', time=60))
    t.append(Message('note_on', channel=3, note=60, velocity=0, time=0))
    t.append(Message('note_on', channel=3, note=64, velocity=0, time=0))
    mid.save(folder + '/sysex_meta.mid')

    # Three tracks with events at equal times.
    mid = MidiFile(type=1, ticks_per_beat=96)
    for ch in range(3):
        t = MidiTrack()
        mid.tracks.append(t)
        t.append(Message('note_on', channel=ch, note=60 + ch, velocity=64, time=96 * ch))
        t.append(Message('note_off', channel=ch, note=60 + ch, velocity=0, time=96))
        t.append(Message('note_on', channel=ch, note=70 + ch, velocity=64, time=0))
        t.append(Message('note_off', channel=ch, note=70 + ch, velocity=0, time=96 - 32 * ch))
    mid.save(folder + '/format1_equal_times.mid')

    # A tune as abc2midi writes one (division 480, a tempo track): 100 beats per minute, then 60 in
    # the middle of a rest, then 140 in the middle of a note.
    mid = MidiFile(type=1, ticks_per_beat=480)
    conductor = MidiTrack()
    mid.tracks.append(conductor)
    conductor.append(MetaMessage('set_tempo', tempo=600000, time=0))
    conductor.append(MetaMessage('set_tempo', tempo=1000000, time=2160))
    conductor.append(MetaMessage('set_tempo', tempo=428571, time=1700))
    tune = MidiTrack()
    mid.tracks.append(tune)
    tune.append(Message('program_change', channel=0, program=3, time=0))
    for i, p in enumerate((67, 69, 71, 72, 74, 76, 77, 79, 81, 83)):
        tune.append(Message('note_on', channel=0, note=p, velocity=80, time=240 if i % 3 == 2 else 0))
        tune.append(Message('note_off', channel=0, note=p, velocity=0, time=360))
    mid.save(folder + '/tempo_changes.mid')


def write_times(path, out):
    now = 0.0
    with open(out, 'w') as f:
        for msg in MidiFile(path):
            now += msg.time
            if msg.type in ('note_on', 'note_off'):
                on = msg.type == 'note_on' and msg.velocity > 0
                f.write('%s %d %d %.6f\n' % ('on' if on else 'off', msg.channel, msg.note, now))


def main(argv):
    if argv[1] == 'make':
        make(argv[2])
    elif argv[1] == 'dump':
        write_dump(MidiFile(argv[2]).tracks, argv[3])
    elif argv[1] == 'mergedump':
        write_dump([mido.merge_tracks(MidiFile(argv[2]).tracks)], argv[3])
    elif argv[1] == 'times':
        write_times(argv[2], argv[3])
    else:
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
