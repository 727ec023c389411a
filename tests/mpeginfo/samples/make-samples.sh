#!/usr/bin/env bash
# Encodes a few short MPEG audio files with lame, twolame and ffmpeg into DIR
# and writes DIR/expected.tsv: what ffprobe says of each one's first frame.
# Without the encoders the committed copies in this folder stand in.
set -euo pipefail
out=${1:?usage: make-samples.sh DIR}
for tool in ffmpeg ffprobe lame twolame; do
  command -v "$tool" >/dev/null || { echo "make-samples.sh: $tool is not installed" >&2; exit 3; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sine() { ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=$1:duration=0.2" -ac "$2" -y "$tmp/$3"; }
sine 44100 2 s44.wav
sine 22050 1 s22.wav
sine 8000 1 s8.wav
sine 48000 2 s48.wav

# No Xing/Info frame (-t, -write_xing 0): ffprobe reports the first audio frame.
lame --quiet -t -b 128 --id3v2-only --tt "Sample title" "$tmp/s44.wav" "$out/lame-mpeg1-l3-id3v2.mp3"
lame --quiet -t -b 32 -m m "$tmp/s22.wav" "$out/lame-mpeg2-l3-mono.mp3"
lame --quiet -t -b 16 -m m --add-id3v2 --tt "Low" "$tmp/s8.wav" "$out/lame-mpeg25-l3-id3v1v2.mp3"
twolame --quiet -b 192 "$tmp/s48.wav" "$out/twolame-mpeg1-l2.mp2"
ffmpeg -v error -i "$tmp/s44.wav" -c:a libmp3lame -b:a 96k -write_xing 0 -metadata title="ffmpeg" -y "$out/ffmpeg-mpeg1-l3-id3v2.mp3"
ffmpeg -v error -i "$tmp/s22.wav" -c:a mp2 -b:a 64k -f mp2 -y "$out/ffmpeg-mpeg2-l2.mp2"
# Free format (bit-rate index 0: no length in any header) and an encoder's
# information frame (Info before lame's free format, Xing before its VBR).
# ffprobe reads neither kind, so they have no line below; mpg123 plays them.
lame --quiet --freeformat -b 200 "$tmp/s44.wav" "$out/lame-freeformat-info.mp3"
twolame --quiet --freeformat -b 200 "$tmp/s48.wav" "$out/twolame-freeformat.mp2"
lame --quiet -V 4 "$tmp/s44.wav" "$out/lame-vbr-xing.mp3"

{
  printf 'file\toffset\tsize\tsample_rate\tchannels\tcodec\tbit_rate\n'
  for f in "$out"/*.mp3 "$out"/*.mp2; do
    case $(basename "$f") in *freeformat* | *xing*) continue ;; esac
    packet=$(ffprobe -v error -select_streams a:0 -show_entries packet=pos,size -read_intervals '%+#1' -of csv=p=0 "$f" | head -1)
    stream=$(ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels,codec_name,bit_rate -of csv=p=0 "$f")
    IFS=, read -r pos size <<<"$(awk -F, '{print $2","$1}' <<<"$packet")"
    IFS=, read -r codec rate channels bitrate <<<"$stream"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(basename "$f")" "$pos" "$size" "$rate" "$channels" "$codec" "$bitrate"
  done
} >"$out/expected.tsv"
