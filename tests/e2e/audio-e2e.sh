#!/usr/bin/env bash
# End-to-end tests of sound inputs: music tracks that ffmpeg makes here (MP3 and Ogg Vorbis, of
# several rates and channels), streams and the microphone, read by projects and by --channelN and
# drawn into --render's PNG files, whose texels are compared with what the test computes itself
# from ffmpeg's own decode; bad files; the microphone fed a known signal through ALSA's file
# plugin in the window; a 3-hour track.
#   audio-e2e.sh CASE      with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set
set -euo pipefail
session_name=$1
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"


rendered() {
  [ "$status" = 0 ] || fail "exit code $status: $(cat "$run_dir.err")"
}

# tone FILE SECONDS RATE CHANNELS FREQUENCY CODEC...: a sine tone at half scale.
tone() {
  local file=$1 seconds=$2 rate=$3 channels=$4 frequency=$5
  shift 5
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=$frequency:sample_rate=$rate:duration=$seconds" \
    -af volume=4 -ac "$channels" "$@" "$file"
}

# decoded FILE RAW: ffmpeg's decode of FILE as 16-bit stereo at its own rate, a mono file on both
# sides alike.
decoded() {
  local pan=()
  [ "$(ffprobe -v error -show_entries stream=channels -of csv=p=0 "$1")" != 1 ] || pan=(-af 'pan=stereo|c0=c0|c1=c0')
  ffmpeg -loglevel error -y -i "$1" "${pan[@]}" -f s16le -acodec pcm_s16le "$2"
}

# The shader that shows channel 0's texture texel for pixel in red, and in green whether
# iChannelResolution[0] is (512, 2, 1) and iChannelTime[0] is EXPECTED (a GLSL expression).
shows_texture() {
  printf 'void mainImage(out vec4 O, in vec2 U) { bool ok = iChannelResolution[0] == vec3(512.0, 2.0, 1.0) && abs(iChannelTime[0] - (%s)) < 1e-3; O = vec4(texelFetch(iChannel0, ivec2(U), 0).r, ok ? 1.0 : 0.0, 0.0, 1.0); }' "$1"
}

# row FILE Y: the red bytes of texture row Y (0 the spectrum, 1 the waveform) in frame FILE, one a
# line. The PNG's top row is the texture's row 1.
row() {
  convert "$1" -crop "512x1+0+$((1 - $2))" +repage -channel R -separate -depth 8 gray:- | od -An -v -tu1 -w1 | tr -d ' '
}

# all_green FILE: iChannelResolution and iChannelTime were as expected in every pixel.
all_green() {
  [ "$(convert "$1" -channel G -separate -format '%[fx:minima]' info:)" = 1 ] ||
    fail "iChannelResolution or iChannelTime not as expected in $1"
}

# waveform RAW END: the bytes of row 1 for the window of 2048 samples that ends before frame END of
# RAW: its first 512 samples' mono mix as floor(128 (1 + x)).
waveform() {
  od -An -v -td2 -w4 "$1" | awk -v first=$(($2 - 2048)) 'NR > first && NR <= first + 512 {
    v = int(128 * (1 + ($1 + $2) / 65536)); print (v > 255 ? 255 : v) }'
}

# peak_bin FILE: the bin of row 0 in the middle of those that hold its largest byte (a loud tone
# fills a few bins up to 255).
peak_bin() {
  row "$1" 0 | awk '{ v[NR - 1] = $1; if ($1 > best) best = $1 }
    END { for (k = 0; k < 512; k++) if (v[k] == best) { if (first == "") first = k; last = k }; print int((first + last) / 2) }'
}

# same_rows FILE Y EXPECTED [TOLERANCE]: row Y of FILE is EXPECTED (a file of 512 lines), each
# byte within TOLERANCE (0 unless given; 1 for a decode of another decoder, whose samples may
# differ in the last bit and so fall on the other side of a byte).
same_rows() {
  local differing
  differing=$(row "$1" "$2" | paste - "$3" | awk -v t="${4:-0}" '$1 - $2 > t || $2 - $1 > t { n++ } END { print n + 0 }')
  [ "$differing" = 0 ] || fail "$differing texels of row $2 of $1 differ: $(row "$1" "$2" | paste - "$3" | awk '$1 != $2' | head -5 | tr '\n' ' ')"
}

# green_in_window ARGUMENT...: Parvane.exe, started in run_dir with HOME there (where an
# .asoundrc may be) and the arguments, turns the window green; Esc ends it.
green_in_window() {
  parvane_start "$run_dir" HOME="$run_dir" -- "$@"
  wait_for_window
  activate_parvane
  wait_for_area "$client" "$green"
  hold_keys Escape
  expect_exit_code 0
}

# project FILE CODE INPUT: a project of one Image pass reading INPUT on channel 0.
project() {
  printf '{"ver": "0.1", "renderpass": [{"type": "image", "name": "Image", "outputs": [{"id": "4dfGRr", "channel": 0}], "inputs": [%s], "code": "%s"}]}\n' \
    "$3" "$2" >"$1"
}

# music_matches WAV RAW OFFSET: the WAV file written with --sound is the track RAW (ffmpeg's
# decode) looped over the whole file, plus OFFSET on the left and minus it on the right, clipped to
# 16 bits; each sample within the codec's noise of ffmpeg's.
music_matches() {
  python3 - "$@" <<'PY' || fail "$1 does not hold the music"
import struct, sys
wav, raw, offset = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(wav, "rb").read()
at = data.index(b"data") + 8
got = struct.unpack("<%dh" % ((len(data) - at) // 2), data[at:])
track = struct.unpack("<%dh" % (len(open(raw, "rb").read()) // 2), open(raw, "rb").read())
assert len(got) == 2 * round(150 / 60 * 44100), "%d samples" % len(got)
worst = 0
for i, v in enumerate(got):
    m = track[i % len(track)] + (offset if i % 2 == 0 else -offset)
    worst = max(worst, abs(v - max(-32768, min(32767, m))))
assert worst <= 24, "a sample %d away from ffmpeg's" % worst
PY
}

music_input() {
  printf '{"id": "XsXGRn", "channel": 0, "type": "%s", "filepath": "%s", "sampler": {"filter": "mipmap", "wrap": "repeat", "vflip": "true"}}' "$1" "$2"
}

case $1 in
  render-music)
    # A 1 kHz tone found as media: at frame 60 (1 s), the peak lies in bin 1000 / (44100 / 2048) =
    # 46 and the waveform is ffmpeg's decode of the window before sample 44100, byte for byte.
    new_run_folder
    mkdir "$run_dir/media"
    tone "$run_dir/media/0123abcd.mp3" 5 44100 2 1000 -c:a libmp3lame -b:a 128k
    decoded "$run_dir/media/0123abcd.mp3" "$session_work/tone.raw"
    project "$run_dir/shader.json" "$(shows_texture iTime)" "$(music_input music /media/a/0123abcd.mp3)"
    render -- --render 61 --size 512x2 --out out shader.json
    rendered
    [ "$(peak_bin "$run_dir/out/frame-00060.png")" = 46 ] || fail "peak in bin $(peak_bin "$run_dir/out/frame-00060.png"), not 46"
    waveform "$session_work/tone.raw" 44100 >"$session_work/expected"
    same_rows "$run_dir/out/frame-00060.png" 1 "$session_work/expected" 1
    # At frame 1 the window is mostly before the track's start: silence, 128.
    [ "$(row "$run_dir/out/frame-00001.png" 1 | sort -u)" = 128 ] || fail "the waveform before the start is not silence"
    all_green "$run_dir/out/frame-00060.png"
    ;;
  render-loop)
    # A track of one second loops: at 1.5 s (frame 6 at 4 frames a second) its channel time is 0.5
    # and its window that before sample 22050 of the track.
    new_run_folder
    tone "$run_dir/short.mp3" 1 44100 2 440 -c:a libmp3lame -b:a 128k
    decoded "$run_dir/short.mp3" "$session_work/short.raw"
    [ "$(stat -c %s "$session_work/short.raw")" = $((44100 * 4)) ] || fail "ffmpeg's decode is not 1 s long"
    shows_texture 'mod(iTime, 1.0)' >"$run_dir/show.frag"
    render -- --render 7 --fps 4 --size 512x2 --out out --channel0 short.mp3 show.frag
    rendered
    waveform "$session_work/short.raw" 22050 >"$session_work/expected"
    same_rows "$run_dir/out/frame-00006.png" 1 "$session_work/expected" 1
    all_green "$run_dir/out/frame-00006.png"
    ;;
  render-rates-and-ogg)
    # Mono, 8 kHz and 48 kHz files and Ogg Vorbis, each played at 44.1 kHz: a 1 kHz tone peaks in
    # bin 46. A media name.mp3 that is in no folder is read as name.ogg.
    new_run_folder
    mkdir "$run_dir/media"
    tone "$run_dir/mono8k.mp3" 3 8000 1 1000 -c:a libmp3lame -b:a 16k
    tone "$run_dir/mono48k.mp3" 3 48000 1 1000 -c:a libmp3lame -b:a 96k
    tone "$run_dir/stereo22k.ogg" 3 22050 2 1000 -c:a libvorbis
    tone "$run_dir/media/4567cdef.ogg" 3 44100 2 1000 -c:a libvorbis
    shows_texture iTime >"$run_dir/show.frag"
    for file in mono8k.mp3 mono48k.mp3 stereo22k.ogg; do
      render -- --render 61 --size 512x2 --out "out-$file" --channel0 "$file" show.frag
      rendered
      [ "$(peak_bin "$run_dir/out-$file/frame-00060.png")" = 46 ] || fail "$file: peak in bin $(peak_bin "$run_dir/out-$file/frame-00060.png")"
      all_green "$run_dir/out-$file/frame-00060.png"
    done
    project "$run_dir/shader.json" "$(shows_texture iTime)" "$(music_input music /media/a/4567cdef.mp3)"
    render -- --render 61 --size 512x2 --out out-ogg shader.json
    rendered
    [ "$(peak_bin "$run_dir/out-ogg/frame-00060.png")" = 46 ] || fail "the .ogg in place of the .mp3 is not played"
    # The same Ogg Vorbis samples as ffmpeg's decode.
    decoded "$run_dir/media/4567cdef.ogg" "$session_work/ogg.raw"
    waveform "$session_work/ogg.raw" 44100 >"$session_work/expected"
    same_rows "$run_dir/out-ogg/frame-00060.png" 1 "$session_work/expected" 1
    ;;
  render-non-latin-names)
    # Music files named in other scripts than Latin play as others do, given on the command line
    # and found as media (the Ogg Vorbis form of a .mp3 named): a 1 kHz tone peaks in bin 46.
    # Wine takes the command line and the file names from the Unix side in the locale's encoding.
    export LC_ALL=C.UTF-8
    new_run_folder
    mkdir "$run_dir/媒体 папка"
    tone "$run_dir/музыка 音楽.mp3" 3 44100 2 1000 -c:a libmp3lame -b:a 128k
    tone "$run_dir/媒体 папка/звук音.ogg" 3 44100 2 1000 -c:a libvorbis
    shows_texture iTime >"$run_dir/show.frag"
    render -- --render 61 --size 512x2 --out out-channel --channel0 "музыка 音楽.mp3" show.frag
    rendered
    [ "$(peak_bin "$run_dir/out-channel/frame-00060.png")" = 46 ] || fail "--channel0: peak in bin $(peak_bin "$run_dir/out-channel/frame-00060.png")"
    all_green "$run_dir/out-channel/frame-00060.png"
    project "$run_dir/shader.json" "$(shows_texture iTime)" "$(music_input music /media/a/звук音.mp3)"
    render -- --render 61 --size 512x2 --out out-media --media "媒体 папка" shader.json
    rendered
    [ "$(peak_bin "$run_dir/out-media/frame-00060.png")" = 46 ] || fail "media: peak in bin $(peak_bin "$run_dir/out-media/frame-00060.png")"
    all_green "$run_dir/out-media/frame-00060.png"
    ;;
  decode-matches-ffmpeg)
    # Every sample, from the first: the same as ffmpeg's decode within the codec's noise, at no
    # offset, and as many.
    new_run_folder
    tone "$run_dir/a.mp3" 3 44100 2 440 -c:a libmp3lame -b:a 128k
    tone "$run_dir/b.mp3" 3 22050 2 440 -c:a libmp3lame -b:a 64k
    tone "$run_dir/c.mp3" 3 8000 1 440 -c:a libmp3lame -b:a 16k
    tone "$run_dir/d.mp3" 3 48000 1 440 -c:a libmp3lame -b:a 96k
    tone "$run_dir/e.mp3" 3 44100 2 440 -c:a libmp3lame -b:a 128k -write_xing 0
    tone "$run_dir/f.mp3" 3 32000 2 440 -c:a libmp3lame -q:a 4
    tone "$run_dir/g.ogg" 3 44100 2 440 -c:a libvorbis
    tone "$run_dir/h.ogg" 3 48000 1 440 -c:a libvorbis
    # Variable bitrate well above the first frame's, as real tracks are: frames larger than the
    # codec's first guess at their output.
    ffmpeg -loglevel error -y -f lavfi -i "anoisesrc=d=20:c=pink:r=22050:a=0.3" -ac 2 -c:a libmp3lame -q:a 0 "$run_dir/j.mp3"
    # An ID3 tag with a picture before the stream.
    convert -size 64x64 xc:red "$session_work/cover.png"
    ffmpeg -loglevel error -y -i "$run_dir/a.mp3" -i "$session_work/cover.png" -map 0 -map 1 -c copy -id3v2_version 3 \
      -metadata title=tagged "$run_dir/i.mp3"
    for file in a b c d e f g h i j; do
      file=$(cd "$run_dir" && ls $file.*)
      decoded "$run_dir/$file" "$run_dir/$file.raw"
      result=$(cd "$run_dir" && wine "$PARVANE_DECODE_AUDIO" "$file" "$file.raw")
      read -r _ _ _ frames _ expected _ offset _ snr <<<"$result"
      [ "$frames" = "$expected" ] && [ "$offset" = 0 ] && awk -v s="$snr" 'BEGIN { exit !(s > 60) }' ||
        fail "$file: $result"
    done
    ;;
  render-stand-in)
    # A stream is not played: its texture is the playground's formulas at each frame's time, and
    # its channel time 10 + t.
    new_run_folder
    project "$run_dir/shader.json" "$(shows_texture '10.0 + iTime')" \
      "$(music_input musicstream https://soundcloud.com/someone/some-track)"
    render -- --render 40 --fps 30 --size 512x2 --out out shader.json
    rendered
    grep -q "musicstream is not played offline; the channel reads the playground's stand-in for a sound" "$run_dir.err" ||
      fail "no line for the stream: $(cat "$run_dir.err")"
    for frame in 0 7 39; do
      awk -v t="$(awk -v n=$frame 'BEGIN { printf "%.17g", n / 30 }')" 'BEGIN {
        for (j = 0; j < 512; j++) {
          f = 255 * (0.75 + 0.25 * sin(10 * j + 13 * t)) * exp(-3 * j / 512)
          if (j < 3) f = 255 * (0.5 + 0.5 * sin(6.2831 * t)) ^ 4 * (1 - j / 3)
          print int(f) } }' >"$session_work/spectrum"
      awk -v t="$(awk -v n=$frame 'BEGIN { printf "%.17g", n / 30 }')" 'BEGIN {
        for (j = 0; j < 512; j++)
          print int(255 * (0.5 + 0.15 * sin(17 * t + 10 * 6.2831 * j / 512) * sin(23 * t + 1.9 * j / 512))) }' \
        >"$session_work/wave"
      frame_file=$(printf '%s/out/frame-%05d.png' "$run_dir" $frame)
      same_rows "$frame_file" 0 "$session_work/spectrum"
      same_rows "$frame_file" 1 "$session_work/wave"
      all_green "$frame_file"
    done
    ;;
  render-same-twice)
    # Every input a function of the frame: the same command writes the same files. The
    # microphone is never opened while rendering: the stand-in, with a line.
    new_run_folder
    tone "$run_dir/track.mp3" 4 44100 2 300 -c:a libmp3lame -b:a 128k
    printf 'void mainImage(out vec4 O, in vec2 U) { ivec2 p = ivec2(U); O = vec4(texelFetch(iChannel0, p, 0).r, texelFetch(iChannel1, p, 0).r, texelFetch(iChannel2, p, 0).r, 1.0); }' \
      >"$run_dir/three.frag"
    render -- --render 30 --size 512x2 --out one --channel0 track.mp3 --channel1 mic --channel2 track.mp3 three.frag
    rendered
    grep -q "Microphone: it is not opened while frames are rendered to files; the channel reads the playground's stand-in for a sound" \
      "$run_dir.err" || fail "no line for the microphone: $(cat "$run_dir.err")"
    render -- --render 30 --size 512x2 --out two --channel0 track.mp3 --channel1 mic --channel2 track.mp3 three.frag
    rendered
    for frame in "$run_dir"/one/*.png; do
      cmp -s "$frame" "$run_dir/two/$(basename "$frame")" || fail "$(basename "$frame") differs between two runs"
    done
    # 300 Hz lies in bin 300 / (44100 / 2048) = 14.
    [ "$(peak_bin "$run_dir/one/frame-00029.png")" = 14 ] || fail "the last frame's peak is not in bin 14"
    ;;
  render-bad-input)
    # What cannot be played fails as a missing texture does, naming the file; a file cut short
    # plays as far as it goes.
    new_run_folder
    mkdir "$run_dir/media"
    shows_texture iTime >"$run_dir/show.frag"
    printf 'not a sound at all\n' >"$run_dir/text.mp3"
    : >"$run_dir/empty.mp3"
    printf 'OggS\0\2 and nothing of Vorbis after it' >"$run_dir/bad.ogg"
    tone "$run_dir/whole.mp3" 3 44100 2 1000 -c:a libmp3lame -b:a 128k
    head -c 20000 "$run_dir/whole.mp3" >"$run_dir/cut.mp3"
    expect_failure() {
      render -- --render 2 --size 512x2 --out out --overwrite --channel0 "$1" show.frag
      [ "$status" = 1 ] || fail "$1: exit code $status, not 1"
      grep -qF "$2" "$run_dir.err" || fail "$1: not \"$2\" but: $(cat "$run_dir.err")"
    }
    expect_failure text.mp3 'Cannot load music "text.mp3": it is not an MP3 or Ogg Vorbis file.'
    expect_failure empty.mp3 'Cannot load music "empty.mp3": it is empty.'
    expect_failure bad.ogg 'Cannot load music "bad.ogg": it is an Ogg file without a Vorbis stream that can be read'
    expect_failure missing.mp3 'Cannot load music "missing.mp3": it is not there.'
    mkdir "$run_dir/folder.mp3"
    expect_failure folder.mp3 'Cannot load music "folder.mp3": it is not a file.'
    project "$run_dir/shader.json" "$(shows_texture iTime)" "$(music_input music /media/a/feedbead.mp3)"
    render -- --render 2 --size 512x2 --out out2 shader.json
    [ "$status" = 1 ] && grep -qF 'Cannot find music "feedbead.mp3" (Image, iChannel0): it is in none of' "$run_dir.err" &&
      grep -qF 'Its Ogg Vorbis form, "feedbead.ogg", is in none of them either.' "$run_dir.err" ||
      fail "missing media: exit code $status: $(cat "$run_dir.err")"
    # 20000 bytes of 128 kbit/s hold 1.25 s: frame 60 hears its tone, frame 120 (2 s) the loop's.
    render -- --render 61 --size 512x2 --out cut --channel0 cut.mp3 show.frag
    rendered
    [ "$(peak_bin "$run_dir/cut/frame-00060.png")" = 46 ] || fail "the file cut short does not play"
    ;;
  mic-in-window)
    # The default recording device is ALSA's file plugin reading a 1 kHz tone: the window turns
    # green once the spectrum peaks in bin 46 and is quiet far from it. A folder of the test's
    # own as HOME holds the configuration, with no system change.
    new_run_folder
    ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=1000:sample_rate=44100:duration=120" -af volume=4 \
      -f s16le -ac 1 "$run_dir/tone.raw"
    cat >"$run_dir/.asoundrc" <<ALSA
pcm.!default { type asym playback.pcm "null" capture.pcm "mic" }
pcm.mic {
  type plug
  slave { pcm { type file slave { pcm "null" } file "/dev/null" infile "$run_dir/tone.raw" format "raw" }
          format S16_LE rate 44100 channels 1 }
}
ALSA
    printf 'void mainImage(out vec4 O, in vec2 U) { float peak = texelFetch(iChannel0, ivec2(46, 0), 0).r; float far = texelFetch(iChannel0, ivec2(300, 0), 0).r; O = peak > 0.8 && far < 0.2 && iChannelTime[0] == 0.0 ? vec4(0, 1, 0, 1) : vec4(0, 0, 1, 1); }' \
      >"$run_dir/mic.frag"
    green_in_window --channel0 mic mic.frag
    ! grep -q "Microphone" "$session_work/parvane.log" || fail "a line about the microphone: $(cat "$session_work/parvane.log")"
    ;;
  mic-no-device)
    # Without a recording device: one line, and the stand-in (channel time 10 + t).
    new_run_folder
    printf 'void mainImage(out vec4 O, in vec2 U) { O = abs(iChannelTime[0] - 10.0 - iTime) < 1e-3 ? vec4(0, 1, 0, 1) : vec4(0, 0, 1, 1); }' \
      >"$run_dir/mic.frag"
    green_in_window --channel0 mic mic.frag
    grep -q "^Microphone: there is no recording device; the channel reads the playground's stand-in for a sound.$" \
      "$session_work/parvane.log" || fail "no line for the missing device: $(cat "$session_work/parvane.log")"
    ;;
  render-sound-music)
    # --sound holds the music, looping, sample for sample as ffmpeg decodes it (within the codec's
    # noise), and with a sound pass the sum, clipped to -1..1.
    new_run_folder
    tone "$run_dir/track.mp3" 2 44100 2 1000 -c:a libmp3lame -b:a 128k
    decoded "$run_dir/track.mp3" "$session_work/track.raw"
    shows_texture 'mod(iTime, 2.0)' >"$run_dir/show.frag"
    render -- --render 150 --size 8x8 --out frames --sound music.wav --channel0 track.mp3 show.frag
    rendered
    ! grep -q "holds silence" "$run_dir.err" || fail "the music's sound file is said to hold silence"
    music_matches "$run_dir/music.wav" "$session_work/track.raw" 0
    printf '{"renderpass": [{"type": "image", "code": "void mainImage(out vec4 c, in vec2 p) { c = vec4(texture(iChannel0, vec2(0.1, 0.25)).r); }", "inputs": [%s]}, {"type": "sound", "code": "vec2 mainSound(int samp, float time) { return vec2(0.75, -0.75); }"}]}' \
      "$(music_input music track.mp3)" >"$run_dir/both.json"
    render -- --render 150 --size 8x8 --out both --sound both.wav both.json
    rendered
    music_matches "$run_dir/both.wav" "$session_work/track.raw" 24576
    ;;
  window-music)
    # The window plays the track (a 1 kHz tone) and Space's pause is silent; Wine's sound goes
    # into a file through ALSA's file plugin.
    new_run_folder
    capture_home
    tone "$run_dir/track.mp3" 3 44100 2 1000 -c:a libmp3lame -b:a 128k
    printf 'void mainImage(out vec4 O, in vec2 U) { O = vec4(0, 0, 1, 1); }' >"$run_dir/blue.frag"
    parvane_start "$run_dir" HOME="$run_dir/home" -- --channel0 track.mp3 blue.frag
    wait_for_window
    activate_parvane
    wait_for_area "$client" "$blue"
    sleep 2
    hold_keys space
    sleep 1.5
    hold_keys Escape
    expect_exit_code 0
    python3 - "$run_dir/capture.wav" <<'PY' || fail "the capture does not hold the tone, then silence"
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.index(b"data") + 8
channels, rate = struct.unpack("<HI", data[22:28])
left = struct.unpack("<%dh" % ((len(data) - at) // 2), data[at:at + (len(data) - at) // 2 * 2])[::channels]
sounding = [i for i, v in enumerate(left) if abs(v) > 1000]
assert sounding, "no sound"
first, last = sounding[0], sounding[-1]
tone = left[first:first + rate // 2]
crossings = sum(1 for a, b in zip(tone, tone[1:]) if (a < 0) != (b < 0))
assert abs(crossings - 1000) < 30, "%d crossings in half a second" % crossings
assert len(left) - last > rate // 10, "no silence after the pause"
PY
    ;;
  long-track)
    # A 3-hour track (a minute's frames 180 times over) starts as a short one does, is decoded while
    # the window shows it, and keeps 12 minutes 40 s of it, with one line.
    new_run_folder
    tone "$session_work/minute.mp3" 60 8000 1 1000 -c:a libmp3lame -b:a 8k -write_xing 0
    for n in $(seq 180); do cat "$session_work/minute.mp3"; done >"$run_dir/long.mp3"
    printf 'void mainImage(out vec4 O, in vec2 U) { O = vec4(0, 0, 1, 1); }' >"$run_dir/blue.frag"
    parvane_start "$run_dir" -- --channel0 long.mp3 blue.frag
    wait_for_window
    activate_parvane
    wait_for_area "$client" "$blue"
    wait_until 60 "line about the track's length" grep -q \
      '^Music "long.mp3" is longer than the 12 minutes 40 s a track may hold: its start up to there is played as the loop.' \
      "$session_work/parvane.log"
    hold_keys Escape
    expect_exit_code 0
    ;;
esac
