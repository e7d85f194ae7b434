#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz entry points (fuzz/corpus/<target>/): small valid inputs of each
reader, the tool set's own sample and configuration files, and the damaged inputs that once went wrong."""
import os
import struct
import sys
import zlib

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(TOP, "fuzz", "corpus")


def put(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(*parts):
    with open(os.path.join(TOP, *parts), "rb") as f:
        return f.read()


def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def riff(chunks, form=b"WAVE"):
    body = form + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt(tag=1, channels=1, rate=8000, align=2, bits=16, extra=b""):
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    if extra:
        body += struct.pack("<H", len(extra)) + extra
    return chunk(b"fmt ", body)


def pcm(n=64):
    return b"".join(struct.pack("<h", (i * 997) % 20000 - 10000) for i in range(n))


def wave_seeds():
    plain = riff([fmt(), chunk(b"data", pcm())])
    cue = struct.pack("<I", 1) + struct.pack("<II4sIII", 1, 10, b"data", 0, 0, 10)
    labl = chunk(b"labl", struct.pack("<I", 1) + b"EVT_1_2\0")
    smpl = struct.pack("<9I", 0, 0, 125000, 60, 0, 0, 0, 1, 0) + struct.pack("<6I", 1, 0, 4, 40, 0, 0)
    seeds = {
        "pcm16.wav": plain,
        "pcm8.wav": riff([fmt(align=1, bits=8), chunk(b"data", bytes(range(64)))]),
        "cue_list_smpl.wav": riff([fmt(), chunk(b"data", pcm()), chunk(b"cue ", cue),
                                   chunk(b"LIST", b"adtl" + labl), chunk(b"smpl", smpl)]),
        # MS ADPCM: 7 standard coefficient pairs, one block of codes -8/+7 from delta 32767 (the overflow).
        "msadpcm_swing.wav": riff([
            fmt(tag=2, align=47, bits=4, extra=struct.pack("<HH", 82, 7) + struct.pack(
                "<14h", 256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232)),
            chunk(b"data", bytes([0, 0xFF, 0x7F, 0, 0, 0, 0]) + b"\x87" * 40)]),
        "ima.wav": riff([fmt(tag=0x11, align=36, bits=4, extra=struct.pack("<H", 65)),
                         chunk(b"data", bytes(4) + b"\x70" * 32)]),
        "rate0.wav": riff([fmt(rate=0), chunk(b"data", pcm())]),
        "align0.wav": riff([fmt(align=0), chunk(b"data", pcm())]),
        "riff_size_ffffffff.wav": b"RIFF\xff\xff\xff\xff" + plain[8:],
        "data_past_end.wav": riff([fmt(), b"data" + struct.pack("<I", 0xFFFFFF00) + pcm(8)]),
        "cut_in_header.wav": plain[:len(plain) - len(pcm()) - 4],
    }
    return seeds


def main():
    waves = wave_seeds()
    wio = read("samples", "effect.wio")
    voice = read("samples", "voice.wav")[:4096]
    for name, data in waves.items():
        put("sound_factory", name, data)
        put("riff_walker", name, data)
    put("sound_factory", "voice_head.wav", voice)
    for target in ("wio_open", "wio_pins"):
        put(target, "effect.wio", wio)
        at = wio.find(b"WIOD")
        put(target, "cut_in_wiod_header.wio", wio[:at + 4])
        put(target, "riff_size_ffffffff.wio", b"RIFF\xff\xff\xff\xff" + wio[8:])
    ini = "[Main]\r\nVersion=1.25\r\nWords=hello world\r\n; note\r\n[Other]\r\nk=v\r\nList={1, 2, 3}\r\n"
    for target in ("ini_store", "profile", "item_property"):
        put(target, "plain.ini", ini)
    put("item_property", "isa.ini", "[Chip]\r\nISA=Base\r\nPins={1,2}\r\n[Base]\r\nISA=Chip\r\nName=x\r\n")
    for name in ("Partlore.cfg", "ChipProperty.cfg"):
        put("chip_info", name, read("outside", "partlore", name))
    put("ini_store", "Lumetra.ini", read("lumetra", "app", "Lumetra.ini"))
    for name in ("IOMap.ini", "Q745H001_IOMap.ini"):
        put("io_map", name, read("wizard", "model", "data", name))
    put("io_map", "repeated_port.ini", "[Register Mapping]\nIOPort = BP0, BP0, BP1\nBP0 = 0xFFFFFFFF\nBP1 = 1b\n")
    put("template_reader", "nested.tpl", "A %%X%% B\n%<L_Start>%\nrow %%I%% %#F,on,off#%\n%<M_Start>%\n [%%J(2)%%]\n"
        "%<M_End(2)>%\n%<L_End(2)>%\ntail\n")
    put("template_reader", "unclosed.tpl", "%%open\nline\n")
    put("registry", "store.ini",
        "[HKEY_CURRENT_USER\\Software\\Sarvek\\Lumetra\\Settings]\n\"Name\"=\"value\"\n\"Count\"=dword:00000010\n"
        "\"Blob\"=hex:01,02,03\n\n[HKEY_CURRENT_USER\\Software\\Sarvek\\Lumetra\\MIDISetting]\n\"Port\"=\"0\"\n")
    put("sv_log", "SvLog.ini", "[Fuzz]\r\nLevel=5\r\nType=3\r\nFile=fuzz.log\r\n")
    put("resource_magic", "Qide.cfg", "[IDESystem]\r\nOVXVersion=1.2.3\r\n")
    put("resource_magic", "kam_magic.bin", "KAM1" + "\0" * 28)
    put("user_events", "events.txt", "Position,Main,Sub\n100,1,2\n400,3,0\nSILENCE,500,200\n")
    put("midi_events", "events.txt", "# time channel event\n0 1 130\n250.5 1 257\n1000 2 4\nbad line\n")
    put("ui_script", "answers.txt", "# first run\nbox yes\nset 1001 44100\ndialog ok\nfile /tmp/a.wio\nmenu 32880\n"
        "colour 255 0 16\nfont Courier New 12\nfolder\n")
    put("command_line", "line.txt", 'Lumetra.exe -t "C:\\My Files\\a.wio" -i b.wav -m SCALE \\"quoted\\" a\\\\"b c"')
    # A format-0 MIDI file: tempo, two notes, end of track.
    track = (b"\x00\xff\x51\x03\x07\xa1\x20" + b"\x00\x90\x3c\x40" + b"\x83\x60\x80\x3c\x40" +
             b"\x00\x90\x3e\x40" + b"\x83\x60\x80\x3e\x40" + b"\x00\xff\x2f\x00")
    midi = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track
    put("midi_length", "two_notes.mid", midi)
    # A 2x2 24-bit BMP and a 1x1 PNG.
    rows = b"".join(b"\x00\x00\xff\xff\xff\xff\x00\x00" for _ in range(2))
    bmp_info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    bmp = b"BM" + struct.pack("<IHHI", 14 + 40 + len(rows), 0, 0, 54) + bmp_info + rows
    put("image_file", "tiny.bmp", bmp)
    raw = b"\x00\xff\x00\x00"
    png = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) +
           png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))
    put("image_file", "tiny.png", png)
    put("module_resources", "strings_and_bmp.bin",
        bytes([2]) + struct.pack("<HB", 40960, 7) + b"Error: " + struct.pack("<HB", 7, 3) + b"abc" + bmp)
    put("encrypted_file", "plain.bin", "not enciphered")
    put("decrypt_file", "plain.bin", "not enciphered")
    put("encrypted_file", "kenc_head.bin", b"KENC" + struct.pack("<HI", 1, 8) + b"name\0\0\0\0" + b"\x11" * 16)
    put("decrypt_file", "kenc_head.bin", b"KENC" + struct.pack("<HI", 1, 8) + b"name\0\0\0\0" + b"\x11" * 16)
    put("vcd_file", "frames.vcd", bytes(range(256)) * 2)
    put("rbf_decoder", "small.rbf", b"RBF\0" + struct.pack("<HHI", 8000, 12, 16) + bytes(range(16)))
    put("curve_payload", "bytes.bin", bytes(range(64)))
    put("clipboard_paste", "bytes.bin", bytes(range(64)))
    # The MIDI files the melody tests make with mido, kept as seeds.
    for name in sorted(os.listdir(os.path.join(TOP, "melody", "tests", "testdata"))):
        if name.endswith(".mid"):
            put("midi_reader", name, read("melody", "tests", "testdata", name))
    put("midi_reader", "two_notes.mid", midi)
    resource_seeds()
    k720_tools_seeds()
    more_reader_seeds()
    more_seeds(waves, midi)
    return 0


def more_seeds(waves, midi):
    for name in ("pcm16.wav", "pcm8.wav", "cue_list_smpl.wav", "cut_in_header.wav", "rate0.wav"):
        put("wio_to_rbf", name, waves[name])
        put("qualmor_wave", name, waves[name])
    put("ir_protocol", "nec.ir", read("project", "tests", "testdata", "ir", "nec.ir"))
    put("ir_protocol", "number_past_32_bits.ir",
        "[IRProtocol]\r\nProtocol_OVX=4294967297\r\nProtocol_Implementation=1\r\nName=X\r\n")
    put("mask_option", "mask.ini", "[MASK OPTION]\r\nWTON=1\r\nLVR=0\r\nLVRLvl=1\r\nPIRO=0\r\nIR38=1\r\n"
        "BP0InType=0\r\nBP0UL=1\r\nBP0UL_WS=1\r\nBP3UL=2\r\n")
    put("mask_option", "Sample.sprj", read("samples", "project", "Sample.sprj"))
    put("user_settings", "UserSettings.cfg",
        "[InputAction_General]\r\nFlags=1\r\nStateCount=2\r\n[InputAction_State_0]\r\nName=Idle\r\nEnabled=1\r\n"
        "[InputAction_State_1]\r\nName=Play\r\nEnabled=0\r\n[InputAction_0]\r\nKeySet1LO=-1\r\nKeySet1HI=3\r\n"
        "Action1=AllLow\r\nRelease1=BothUp\r\n[OutputState_General]\r\nFlags=0\r\nStateCount=1\r\n")
    put("script_labels", "main.ksf", b"\x05\x03" + read("samples", "project", "main.ksf"))
    put("script_labels", "labels.ksf", b"\x41\x22" + b'INCLUDE "keys.inc"\r\nKey_1:\r\n  NOP\r\n'
        b"DEFINE K2 Key_2\r\nTrigger_1: ; label mark\r\n  RET\r\n")
    # A linked image for the packer and the identifier, and the request forms the options reader takes.
    image = bytes((i * 5 + 1) & 0xFF for i in range(8192 + 16))
    for target in ("packed_form", "rom_file_identifier"):
        put(target, "image.rom", image)
        put(target, "short.rom", image[:300])
    for name in ("Demo.frm", "Q720.frm"):
        put("packed_form", name, read("backend", "packer", "tests", "testdata", name))
    put("spreadsheet_table", "table.csv", "Kind,Name,Path,Location\nSpeech,a.wav,/s/a.wav,Internal\n"
        "Speech,x.wav,/s/x.wav,External\nEquation,TAKEN\nEntry,a.wav,/s/a.wav\nEquation,NEW\nEntry,x.wav,/s/x.wav\n")
    put("spreadsheet_table", "table.tsv", "Kind\tName\tPath\tLocation\nSpeech\ta.wav\t/s/a.wav\tInternal\n")
    # The readers given entry points of their own later.
    put("build_config", "Build720.ini", read("builder", "tests", "testdata", "staged", "Build720.ini"))
    put("midi_filter_config", "MidiFilter.cfg",
        "[K745]\r\nLowPitch=24\r\nUpPitch=96\r\nTempoLowBound=40\r\nTempoUpBound=240\r\nChannelNo=4\r\n"
        "PolyphonyNo=3\r\nRetainDrum=0\r\n[K746]\r\nTempoResolution=0\r\nChannelNo=99999999999\r\n")
    put("res_editor_settings", "SVKResEditor.ini",
        "[SVKResEditorConfig]\r\nHideEquationList=1\r\nAutoConvert=0\r\nDefaultSpeechFormat=eRES_TYPE_PCM\r\n")
    put("reserved_words", "TFWizard720.ini", "[Reserved Words]\r\n;Below are customized reserved words\r\nSvIDE\r\nMain\r\n  \r\n[Other]\r\nx\r\n")
    put("tool_settings", "SvIDETools.ini", read("outside", "svide", "SvIDETools.ini"))
    put("midi_filter_config", "empty.cfg", "")


def resource_seeds():
    # Object-writer input: family bit, range count, two range lengths, then the .rbf bytes.
    put("resource_object", "k720_sound.bin", bytes([3, 1, 20, 9]) + b"HEADER" + bytes(range(40)))
    put("resource_object", "three_ranges.bin", bytes([0, 2, 12, 4]) + bytes(range(64)))
    put("sp_cust_ver", "spcust.ver", b"VER " + bytes((c * 0xA7) & 0xFF for c in b"ACME".ljust(24, b"\0")) +
        bytes((c * 0xA7) & 0xFF for c in b"C0DE1234") + b"text".ljust(16, b"\0") + struct.pack("<HHH", 1, 2, 3))
    put("sp_cust_ver", "short.ver", b"VER abc")
    for name, text in (("k744.txt", "3*Hello<1,7,9,8000>+[500msec]"), ("k722.txt", "Hello<SP2,8000,FORMAT=APM>+([500msec])"),
                       ("silences.txt", "9*[1000msec]+300*[4000msec]"), ("keys.txt", "a<EV1,FORMAT=45,TEMPO=1,LPAN=40>")):
        put("equation", name, text)
    put("frame_file", "frames.lfm", "FRAMES\nf1.bmp\n; comment\n\nf2.bmp\n")
    put("frame_file", "no_header.lfm", "f1.bmp\n")


def k720_tools_seeds():
    # The sample project's sources and a text object as the assembler stand-in writes one.
    for name in ("main.ksf", "sound.asm", "sample.inc"):
        put("k720_tools", name, read("samples", "project", name))
    put("k720_tools", "object.obj", b"K720OBJ 1\nSOURCE a.asm\nWORDS 3\nLABEL Main 0\nCONST N 3\n"
        b"W 3c0\nR Main 1\nR N 2\n")


def more_reader_seeds():
    # Inputs of the clipboard format table, generated files, project folders, event lists, hot-key maps,
    # UID includes, instrument files, batch merges, relocation tables and the editor's settings file.
    put("clipboard_formats", "case_and_duplicates", b'49152\tfuzz format\n65535\tLast\nnot a line\n49152\tAgain\n')
    put("clipboard_formats", "two_formats", b'49152\tLumetra Curves\n49153\tLumetra Events\n')
    put("generated_files", "key_entry_markers", b'\t; generated\n[Declaration]\nPOI:\n\tEND\n')
    put("generated_files", "plain_lines", b'KEY1: action\r\nPLAY voice\r\n')
    put("project_folders", "sample_project", read("samples", "project", "Sample.sprj"))
    put("project_folders", "sub_folders", b'[Settings]\r\nOutputName = D\r\nBodyName = K720A050\r\n[Folder1]\r\nName = Src\r\nKind = 1\r\nFiles = a.asm,b.asm\r\nSubFolders = x,y\r\nSub:x = c.asm\r\nActiveSub = 9\r\n[Folder2]\r\nName = Res\r\nResource = 1\r\nExtensions = .wav\r\n[Harvel]\r\nRootFiles = r.txt\r\nBuildTargets = Debug,Release\r\n')
    put("event_list", "events_and_remarks", b'// remarks\r\n\r\n100,1,2\r\nsilence 20\r\n50,3,4\r\n')
    put("event_list", "limits", b'9223372036854775807,1,1\n0,-5,x\n,1,2\n')
    put("hot_key", "key_map", b'[File]\r\nCtrl+O = Open\r\nCtrl+S = Save ; remark\r\n[Play]\r\nSpace=Play\r\n')
    put("hot_key", "odd_lines", b'[]\n=\n[x\nVeryLongKeyNameThatIsLongerThanTwenty = y\n')
    put("uid_include", "plain_names", b'include inc.uid\nINCLUDE ""\n')
    put("uid_include", "self_and_cycle", b'INCLUDE "inc.uid"\nINCLUDE "MAIN.UID"\nINCLUDE "missing.uid"\n')
    put("ins_file", "bad_byte", b'INS744\nBLOCK 7 L 100\n')
    put("ins_file", "long_name", b'INS744\nPUBLIC NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\n')
    put("ins_file", "wave_table", b'INS744\nCHIP K744A\nKIND 2\nVALUE 5\nPUBLIC Ins1\nEQU Ins1_SIZE EQU 4\nBLOCK CODE Ins1_Code 01 02 FF\nBLOCK AUDIO Ins1_Audio 10 20\n')
    put("batch_merge", "ima.wav", read("fuzz", "corpus", "sound_factory", "ima.wav"))
    put("batch_merge", "pcm16.wav", read("fuzz", "corpus", "sound_factory", "pcm16.wav"))
    put("batch_merge", "pcm16_with_list", read("fuzz", "corpus", "sound_factory", "pcm16.wav") + b'\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00@\x1f\x00\x00\x80>\x00\x00\x02\x00\x10\x00data\x80\x00\x00\x00\xf0\xd8\xd5\xdc\xba\xe0\x9f\xe4\x84\xe8i\xecN\xf03\xf4\x18\xf8\xfd\xfb\xe2\xff\xc7\x03\xac\x07\x91\x0bv\x0f[\x13@\x17%\x1b\n\x1f\xef"\xd4&\x99\xdc~\xe0c\xe4H\xe8-\xec\x12\xf0\xf7\xf3\xdc\xf7\xc1\xfb\xa6\xff\x8b\x03p\x07U\x0b:\x0f\x1f\x13\x04\x17\xe9\x1a\xce\x1e\xb3"\x98&]\xdcB\xe0\'\xe4\x0c\xe8\xf1\xeb\xd6\xef\xbb\xf3\xa0\xf7\x85\xfbj\xffO\x034\x07\x19\x0b\xfe\x0e\xe3\x12\xc8\x16\xad\x1a\x92\x1ew"\\&!\xdc\x06\xe0\xeb\xe3\x00sound.wav\nmerged.wav\n..\nnone.wav\n')
    put("batch_merge", "pcm8.wav", read("fuzz", "corpus", "sound_factory", "pcm8.wav"))
    put("relocations", "beyond_table", b'\x01\x01(\x00\x00\x00\x00\x00\x00\x00\x00\x00\x1f\x00\x00\x00\x00\x00\x05\x00\x00\x00\r\x00\x00\x00\x03\x00\x00\x00')
    put("relocations", "three_fields", b'\x03\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x0f\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\t\x00\x01\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\t\x00\x02\x00\x00\x00\x03\x00\x00\x00\r\x00\x00\x00\x04\x00\x00\x00\r\x00\x00\x00\x05\x00\x00\x00\r\x00\x00\x00c\x00\x00\x00\x0c\x00\x00\x00\x03\x00\x00\x00')
    put("lumetra_ini", "Lumetra.ini", read("lumetra", "app", "Lumetra.ini"))
    put("lumetra_ini", "long_version", b'[Main]\nVersion = 99999999999999999999999999999999999999999999999999999999999999999999999999999999\n')
    put("lumetra_ini", "version", b'[Main]\r\nVersion = 2.1.0\r\nSupportSegmentEvent = 1\r\nRecent = a.wio,b.wio\r\n')

def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


if __name__ == "__main__":
    sys.exit(main())
