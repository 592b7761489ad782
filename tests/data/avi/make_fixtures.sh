#!/bin/sh
# Remakes the AVI fixtures of the frame-size probe tests: tiny real files written by ffmpeg (one
# black frame, lossless codecs keep a flat frame small at any size) and broken copies of one of
# them. Run from anywhere; the files land beside this script. Only needed to change the fixtures.
set -eu
cd "$(dirname "$0")"

ff() { ffmpeg -v error -y -fflags +bitexact "$@"; }
black() { echo "color=c=black:s=$1:r=25"; }
silence="anullsrc=r=8000:cl=mono"

ff -f lavfi -i "$(black 720x576)" -frames:v 1 -c:v ffv1 -flags:v +bitexact pal_720x576.avi
ff -f lavfi -i "$(black 352x288)" -f lavfi -i "$silence" -frames:v 1 -t 0.04 \
    -c:v mpeg4 -qscale:v 31 -flags:v +bitexact -c:a pcm_u8 cif_352x288_audio.avi
# 4:2:0 would round an odd size down to even; 4:4:4 keeps it.
ff -f lavfi -i "$(black 719x575),format=yuv444p" -f lavfi -i "$silence" -frames:v 1 -t 0.04 \
    -c:v ffv1 -flags:v +bitexact -c:a pcm_u8 odd_719x575_audio.avi
ff -f lavfi -i "$(black 1920x1080)" -frames:v 1 -c:v ffv1 -flags:v +bitexact hd_1920x1080.avi
# Two video streams; the main header carries one size for the whole file.
ff -f lavfi -i "$(black 720x576)" -f lavfi -i "$(black 320x240)" -frames:v 1 -map 0 -map 1 \
    -c:v ffv1 -flags:v +bitexact two_video_streams.avi
# Written to a pipe, the writer cannot go back: the RIFF size stays 0xFFFFFFFF.
ff -f lavfi -i "$(black 640x480)" -frames:v 1 -c:v ffv1 -flags:v +bitexact -f avi pipe:1 \
    >piped_640x480.avi
# Uncompressed frames: RGB, which a Video for Windows source hands on as RGB, and YUY2. No frames,
# and little room kept for the index: the probe reads the header only.
ff -f lavfi -i "$(black 720x576),format=bgra" -frames:v 0 -c:v rawvideo -flags:v +bitexact \
    -reserve_index_space 8 rgb32_720x576.avi
ff -f lavfi -i "$(black 720x576),format=yuyv422" -frames:v 0 -c:v rawvideo -flags:v +bitexact \
    -reserve_index_space 8 yuy2_720x576.avi
# RGB24: the same header with 24 bits per pixel (biBitCount at byte 186, biSizeImage at 192).
cp rgb32_720x576.avi rgb24_720x576.avi
printf '\030' | dd of=rgb24_720x576.avi bs=1 seek=186 conv=notrunc status=none
printf '\000\374\022\000' | dd of=rgb24_720x576.avi bs=1 seek=192 conv=notrunc status=none

# Files of other kinds.
ff -f lavfi -i "$silence" -t 0.04 -c:a pcm_u8 sound.wav
ff -f lavfi -i "$(black 352x288)" -frames:v 1 -c:v mpeg1video -f mpeg program.mpg
ff -f lavfi -i "$(black 720x576)" -frames:v 1 -c:v mpeg2video -flags:v +bitexact -f vob \
    pal_720x576.vob

# Broken copies of pal_720x576.avi, whose main header chunk starts at byte 24 and holds its
# 56 bytes at 32..87 (width at 64, height at 68).
head -c 80 pal_720x576.avi >cut_inside_avih.avi       # width and height there, the rest missing
head -c 24 pal_720x576.avi >cut_before_avih.avi
cp pal_720x576.avi form_avix.avi                      # an OpenDML extension RIFF on its own
printf 'AVIX' | dd of=form_avix.avi bs=1 seek=8 conv=notrunc status=none
cp pal_720x576.avi not_riff.avi
printf 'RIFX' | dd of=not_riff.avi bs=1 seek=0 conv=notrunc status=none
: >empty.avi
