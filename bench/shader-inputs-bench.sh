#!/usr/bin/env bash
# What setting the shader inputs costs: the frame rate of a shader that declares every input
# against the same shader with constants in their place, alternating in one run, on a virtual
# display. Prints each pair's ratio and their median; the goal is at least 0.99. Also prints the
# memory allocations per frame, which should be 0.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh" inputs 15 1.5
# The same shader twice: once reading the inputs, once reading uniforms of other names, which
# the program does not know and never sets, so that the two do the same work on the GPU.
shader() {
  sed "s/\\bi\\([A-Z]\\)/$1\\1/g; s/\\bu_/$2/g" <<'GLSL'
uniform vec3 iResolution;
uniform float iTime;
uniform float iTimeDelta;
uniform int iFrame;
uniform vec4 iMouse;
uniform vec4 iDate;
uniform float iFrameRate;
uniform vec2 u_resolution;
uniform float u_time;
uniform vec2 u_mouse;
void main()
{
    vec2 uv = gl_FragCoord.xy / max(iResolution.xy, vec2(1.0)) + 0.001 * (iMouse.xy + u_mouse + u_resolution);
    gl_FragColor = vec4(uv, fract(iTime + iTimeDelta + u_time + float(iFrame) + iDate.w + iFrameRate), 1.0);
}
GLSL
}
shader i u_ >"$work/inputs.frag"
shader z z_ >"$work/constants.frag"

rate() {
  (cd "$work" && wine "$build/bench/FrameRateDemo.exe" "$seconds" "$1") </dev/null
}

ratios=()
for round in $(seq "$rounds"); do
  with=$(rate inputs.frag)
  without=$(rate constants.frag)
  ratio=$(awk -v a="${with%% *}" -v b="${without%% *}" 'BEGIN { printf "%.4f", a / b }')
  echo "round $round: with inputs $with; without $without; ratio $ratio"
  ratios+=("$ratio")
done
median=$(printf '%s\n' "${ratios[@]}" | median)
echo "shader inputs: frame-rate ratio, median of $rounds: $median (goal: at least 0.99)"
