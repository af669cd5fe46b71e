#!/usr/bin/env python3
"""Prints the polynomial coefficients of src/platform/base/float_math.h (plain Python 3,
nothing else): near-minimax fits by interpolation at Chebyshev nodes, written out as powers
of the variable for Horner's rule.
  2^f for f in [-1/2, 1/2], degree 7 (relative error about 1e-10);
  sin(2 pi v) = v * P(v^2) for v in [-1/4, 1/4], P of degree 5 in v^2 (about 3e-11)."""
import math


def chebyshev_fit(f, a, b, degree, nodes=64):
    """Coefficients of z^0..z^degree of the Chebyshev interpolant of f on [a, b]."""
    xs = [math.cos(math.pi * (j + 0.5) / nodes) for j in range(nodes)]
    c = [2 / nodes * sum(f((b - a) / 2 * x + (a + b) / 2) * math.cos(k * math.acos(x)) for x in xs)
         for k in range(degree + 1)]
    c[0] /= 2
    t = [[1.0], [0.0, 1.0]]  # Chebyshev polynomials as powers of x
    for k in range(2, degree + 1):
        p = [0.0] + [2 * v for v in t[k - 1]]
        for i, v in enumerate(t[k - 2]):
            p[i] -= v
        t.append(p)
    in_x = [0.0] * (degree + 1)
    for k in range(degree + 1):
        for i, v in enumerate(t[k]):
            in_x[i] += c[k] * v
    scale, shift = 2 / (b - a), -(a + b) / (b - a)  # x = scale * z + shift
    in_z = [0.0] * (degree + 1)
    for i, m in enumerate(in_x):
        for j in range(i + 1):
            in_z[j] += m * math.comb(i, j) * scale ** j * shift ** (i - j)
    return in_z


def sine_over_v(z):
    """sin(2 pi v) / v at z = v^2 (2 pi at 0)."""
    return math.sin(2 * math.pi * math.sqrt(z)) / math.sqrt(z) if z > 0 else 2 * math.pi


print("2^f:", ", ".join(repr(v) for v in chebyshev_fit(lambda f: 2 ** f, -0.5, 0.5, 7)))
print("sin(2 pi v) / v:", ", ".join(repr(v) for v in chebyshev_fit(sine_over_v, 0, 1 / 16, 5)))
