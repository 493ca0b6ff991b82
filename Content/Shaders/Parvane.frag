#version 130

// Parvane: a monarch butterfly at dusk, drawn from the implicit functions of a few shapes.
//
// There are no textures. The interpolated position and its screen derivatives give the size of
// one pixel and the window's aspect ratio, so the picture keeps its proportions at any size, and
// every edge is smoothed over one pixel. Program time, when the program gives it, makes the wings
// beat slowly and the butterfly drift a little; at time 0, or without it, the butterfly rests.

in vec2 position;

out vec4 colour;

uniform float iTime;

const float TAU = 6.2831853;
// The picture is 2 * zoom units across its shorter side.
const float zoom = 1.1;

// Picture units per unit of the interpolated position in x and y. One pixel is the same size in
// both, since each pixel spans 2 / width of the position in x and 2 / height in y.
vec2 pictureScale()
{
    float aspect = abs(dFdy(position.y) / dFdx(position.x));
    return vec2(aspect, 1.0) / min(aspect, 1.0) * zoom;
}

// Size of one pixel in picture units.
float pixelSize()
{
    return abs(dFdy(position.y)) * pictureScale().y;
}

vec2 rotate(vec2 p, float angle)
{
    float c = cos(angle);
    float s = sin(angle);
    return vec2(c * p.x + s * p.y, c * p.y - s * p.x);
}

// Distance to the edge of a shape, in picture units, from the value of its implicit function
// (negative inside): the function divided by the length of its gradient across the screen.
float distanceFrom(float f)
{
    vec2 gradient = vec2(dFdx(f), dFdy(f));
    return f / max(length(gradient), 1e-6) * pixelSize();
}

// How much of this pixel lies inside a shape, from the distance to its edge.
float cover(float d)
{
    return clamp(0.5 - d / pixelSize(), 0.0, 1.0);
}

// How much of this pixel lies on a line of the given half width, from the distance to its middle.
float stroke(float d, float halfWidth)
{
    return cover(abs(d) - halfWidth);
}

// A wing: an ellipse with semi-axes `radii`, laid from `root` along `angle`, whose far end is
// widened by `flare`. Returns the implicit function, and in `u` the point in the wing's frame.
float wingShape(vec2 q, vec2 root, float angle, vec2 radii, float flare, out vec2 u)
{
    u = rotate(q - root, angle) - vec2(radii.x, 0.0);
    // Far behind the root the flare would turn the ellipse inside out.
    u.y /= max(1.0 + flare * u.x / radii.x, 0.3);
    return length(u / radii) - 1.0;
}

// One wing at q: orange cells between black veins that fan out from the root, a black margin
// at distance d from the edge with two rows of white spots in it, and, for a forewing (`apex` 1),
// a black tip with pale spots. Premultiplied by coverage.
vec4 wing(vec2 q, vec2 root, float d, vec2 u, vec2 radii, float veins, float apex)
{
    const vec3 black = vec3(0.05, 0.03, 0.02);
    float r = length(q - root);
    vec3 c = mix(vec3(1.0, 0.68, 0.20), vec3(0.85, 0.29, 0.02), smoothstep(0.1, 0.9, r));

    float a = atan(q.y - root.y, q.x - root.x) + 0.4 * r;
    float vein = abs(fract(a * veins / TAU) - 0.5) * TAU / veins * r;
    c = mix(c, black, stroke(vein, 0.004 + 0.007 * r) * smoothstep(0.08, 0.25, r));

    // The margin reaches inwards where a vein meets it.
    float margin = 0.075 + 0.03 * smoothstep(0.03, 0.0, vein);
    c = mix(c, black, 1.0 - cover(d + margin));

    // The forewing's tip, black beyond a slanting line, with a few pale spots.
    vec2 t = u / radii;
    float tip = distanceFrom(0.5 - t.x + 0.3 * t.y + 0.25 * t.y * t.y);
    c = mix(c, black, apex * cover(tip));
    vec2 cell = vec2(t.x - 0.7, (fract(t.y * 3.0 + 0.5) - 0.5) / 3.0) * radii;
    float pale = cover(length(cell) - 0.024) * step(-0.5, t.y) * step(t.y, 0.5);
    c = mix(c, vec3(1.0, 0.85, 0.6), apex * pale);

    // Spots along the edge, by the angle around the wing's centre, scaled to about one spot per
    // `spacing`; none on the side that faces the body.
    const float spacing = 0.07;
    float perAngle = length(radii) * 0.7071 / spacing;
    float along = atan(t.y, t.x) * perAngle;
    float outerSpot = floor(along) + 0.5;
    float innerSpot = floor(along + 0.5);
    float outer = length(vec2((along - outerSpot) * spacing, d + 0.025));
    float inner = length(vec2((along - innerSpot) * spacing, d + 0.062));
    float spots = max(cover(outer - 0.013) * step(-0.2, cos(outerSpot / perAngle)),
                      cover(inner - 0.009) * step(-0.2, cos(innerSpot / perAngle)));
    c = mix(c, vec3(0.96, 0.94, 0.88), spots);

    return vec4(c, 1.0) * cover(d);
}

// The black body: abdomen, thorax and head, with a few white dots, and two clubbed antennae.
vec4 body(vec2 p, vec2 q)
{
    float abdomen = distanceFrom(length((p - vec2(0.0, -0.22)) / vec2(0.045, 0.34)) - 1.0);
    float thorax = distanceFrom(length((p - vec2(0.0, 0.10)) / vec2(0.065, 0.13)) - 1.0);
    float head = length(p - vec2(0.0, 0.27)) - 0.055;
    float shape = min(min(abdomen, thorax), head);

    // Antennae: arcs of a circle from the head up and out to small clubs.
    const vec2 base = vec2(0.015, 0.31);
    const vec2 tip = vec2(0.24, 0.80);
    const vec2 centre = vec2(0.70, 0.31);
    float arc = abs(length(q - centre) - length(base - centre));
    arc = q.y > base.y && q.y < tip.y && q.x < centre.x ? arc - 0.005 : 1.0;
    float antennae = min(arc, length(q - tip) - 0.017);

    float light = smoothstep(0.1, -0.05, p.x + 0.5 * p.y - 0.08);
    vec3 c = vec3(0.04, 0.035, 0.04) + 0.18 * vec3(0.6, 0.5, 0.4) * light * cover(shape + 0.02);
    float dots = cover(length(vec2(q.x - 0.028, p.y - 0.10)) - 0.011);
    dots = max(dots, cover(length(vec2(q.x - 0.018, p.y - 0.30)) - 0.008));
    c = mix(c, vec3(0.95), dots);
    return vec4(c, 1.0) * max(cover(shape), cover(antennae));
}

// How far the wings are folded up at time t, as the factor that foreshortens them across the
// screen: 1 when they lie flat, a little less at the top of a beat.
float wingSpread(float t)
{
    const float beatSeconds = 2.6;
    const float deepest = 0.94;
    return mix(1.0, deepest, 0.5 - 0.5 * cos(t * TAU / beatSeconds));
}

// A slow drift of the whole butterfly, in picture units; none at time 0.
vec2 drift(float t)
{
    return vec2(0.006 * sin(t * 0.41), 0.004 * sin(t * 0.67));
}

void main()
{
    vec2 p = position * pictureScale() - drift(iTime);
    vec2 q = vec2(abs(p.x), p.y);
    // The wings turn about the body's axis: seen from above, they shorten across it.
    vec2 w = vec2(q.x / wingSpread(iTime), q.y);

    // Dusk sky, lighter behind the butterfly; it stays where it is while the butterfly drifts.
    vec2 s = position * pictureScale();
    vec3 c = mix(vec3(0.16, 0.09, 0.26), vec3(0.02, 0.05, 0.15), smoothstep(-1.0, 1.0, s.y));
    c += vec3(0.22, 0.14, 0.22) * exp(-1.8 * dot(s, s));
    // Out-of-focus lights far behind.
    c += vec3(0.20, 0.12, 0.10) * smoothstep(0.16, 0.12, length(s - vec2(-1.35, -0.55)));
    c += vec3(0.10, 0.10, 0.18) * smoothstep(0.22, 0.17, length(s - vec2(1.25, 0.62)));
    c += vec3(0.14, 0.08, 0.16) * smoothstep(0.10, 0.07, length(s - vec2(-1.05, 0.72)));
    c += vec3(0.16, 0.10, 0.06) * smoothstep(0.13, 0.10, length(s - vec2(1.50, -0.35)));
    c += vec3(0.08, 0.07, 0.14) * smoothstep(0.08, 0.05, length(s - vec2(0.85, -0.80)));

    vec2 hindRoot = vec2(0.03, 0.03);
    vec2 hindRadii = vec2(0.39, 0.31);
    float hindFlare = 0.25;
    float hindAngle = -0.78;
    vec2 foreRoot = vec2(0.04, 0.09);
    vec2 foreRadii = vec2(0.51, 0.26);
    float foreFlare = 0.55;
    float foreAngle = 0.5;

    // A soft shadow, below and to the right.
    vec2 ps = p - vec2(0.06, -0.07);
    vec2 qs = vec2(abs(ps.x) / wingSpread(iTime), ps.y);
    vec2 unused;
    float shadow = min(wingShape(qs, hindRoot, hindAngle, hindRadii, hindFlare, unused),
                       wingShape(qs, foreRoot, foreAngle, foreRadii, foreFlare, unused));
    c *= 1.0 - 0.45 * smoothstep(0.35, -0.1, shadow);

    vec2 u;
    float hind = distanceFrom(wingShape(w, hindRoot, hindAngle, hindRadii, hindFlare, u));
    vec4 layer = wing(w, hindRoot, hind, u, hindRadii, 30.0, 0.0);
    c = c * (1.0 - layer.a) + layer.rgb;

    float fore = distanceFrom(wingShape(w, foreRoot, foreAngle, foreRadii, foreFlare, u));
    layer = wing(w, foreRoot, fore, u, foreRadii, 36.0, 1.0);
    c = c * (1.0 - layer.a) + layer.rgb;

    layer = body(p, q);
    c = c * (1.0 - layer.a) + layer.rgb;

    colour = vec4(c, 1.0);
}
