"""Short interface sounds synthesised with sox and encoded with lame. Every
effect starts and ends with a fade (no clicks) and is brought to the same RMS
loudness, with its peak kept below -1 dBFS, before encoding."""

import os
import subprocess
import tempfile

TARGET_RMS_DB = -17.0
PEAK_CEILING_DB = -1.0

# name -> sox effect chain after "sox -n -r 44100 -c 1 out.wav"
SOUNDS = {
    "VL_GenericClick": "synth 0.06 sine 1900 sine 950 fade q 0.002 0.06 0.05",
    "VL_MainMessage": "synth 0.16 sine 620-980 fade h 0.005 0.16 0.11 tremolo 30 10",
    "VL_OtherMessage": "synth 0.18 sine 880-560 sine 1320-840 fade h 0.005 0.18 0.12",
    "VL_BreakMessage": "synth 0.7 pluck 659 pluck 988 fade q 0.004 0.7 0.5 reverb 30",
    "VL_SettingsSwitch": "synth 0.09 square 1300 fade q 0.002 0.09 0.07 lowpass 3000",
    "VL_SideBar_Open": "synth 0.26 pinknoise sinc 600-3500 bend 0,600,0.2 fade q 0.08 0.26 0.12",
    "VL_SideBar_Close": "synth 0.26 pinknoise sinc 500-2800 bend 0,-600,0.2 fade q 0.05 0.26 0.16",
    "VL_OpenPopup": "synth 0.16 sine 320-860 fade h 0.004 0.16 0.09",
    "VL_ClosePopup": "synth 0.16 sine 820-300 fade h 0.004 0.16 0.1",
}


def levels(path):
    """(peak dB, RMS dB) of a file, from sox's stats effect."""
    report = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True, check=True).stderr
    values = {}
    for line in report.splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) == 2:
            values[parts[0].strip()] = parts[1]
    return float(values["Pk lev dB"]), float(values["RMS lev dB"])


def make_all(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, effects in SOUNDS.items():
            raw = os.path.join(tmp, name + "-raw.wav")
            wav = os.path.join(tmp, name + ".wav")
            subprocess.run(["sox", "-R", "-n", "-r", "44100", "-c", "1", "-b", "16", raw, *effects.split()], check=True)
            peak, rms = levels(raw)
            gain = min(TARGET_RMS_DB - rms, PEAK_CEILING_DB - peak)
            # A last short fade catches any tail a filter or reverb left, then silence
            # pads both ends, so nothing starts or stops on a non-zero sample.
            subprocess.run(["sox", "-R", raw, wav, "fade", "h", "0.002", "-0", "0.02", "gain", f"{gain:.2f}",
                            "pad", "0.005", "0.02"], check=True)
            subprocess.run(["lame", "--quiet", "-m", "m", "-b", "96", "--noreplaygain", wav,
                            os.path.join(out_dir, name + ".mp3")], check=True)
