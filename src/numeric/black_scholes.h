#pragma once

#include "numeric/extended.h"

// Black-Scholes values of European options on a share that pays no dividend, with the
// riskless rate r continuously compounded and the volatility sigma per year. Under the
// risk-neutral measure ln S_T is normal with mean ln S + (r - sigma^2 / 2) T and variance
// sigma^2 T, so with
//
//   d1 = (ln(S / K) + (r + sigma^2 / 2) T) / (sigma sqrt T),   d2 = d1 - sigma sqrt T,
//
// N the standard normal distribution and phi its density:
//
//   call                     C = S N(d1) - K e^(-rT) N(d2)     delta N(d1)
//   put                      P = K e^(-rT) N(-d2) - S N(-d1)   delta N(d1) - 1
//   pays 1 if S_T >= K       B = e^(-rT) N(d2)                 delta e^(-rT) phi(d2) / (S sd)
//   pays 1 if S_T < K        e^(-rT) N(-d2)
//   pays 1 if K <= S_T <= L  B(K) - B(L)  (0 when L < K)
//
// with sd = sigma sqrt T; gamma is phi(d1) / (S sigma sqrt T) for the call and the put, and
// -e^(-rT) phi(d2) d1 / (S^2 sigma^2 T) for the binary above K.
//
// It lives with the numeric helpers because two subsystems take it as their limit: the binomial
// lattice as n grows and the finite-difference grid as dt and dS shrink.

enum class BlackScholesOption {
    call,         // max(S_T - K, 0)
    put,          // max(K - S_T, 0)
    binary_above, // 1 if S_T >= K (cash or nothing)
    binary_below, // 1 if S_T < K
    binary_band,  // 1 if K <= S_T <= L
};

// The option's short name as the theory texts write it ("call", "binary [K, L]", ...), UTF-8.
const char* option_name(BlackScholesOption option);

struct BlackScholesInputs {
    double S = 100;     // share price today, > 0
    double K = 100;     // strike; K <= 0 is always in the money
    double L = 101;     // upper strike of binary_band
    double T = 1;       // term in years, >= 0
    double r = 0.05;    // riskless rate per year, continuously compounded
    double sigma = 0.2; // volatility per year; only |sigma| matters
};

// The value and its first two derivatives in S.
struct BlackScholesValue {
    extended value = 0;
    extended delta = 0;
    extended gamma = 0;
};

// S <= 0 or T < 0 throws EInvalidOp (no lognormal share price exists there); a result beyond the
// double range throws EOverflow. With sigma sqrt T = 0 the share grows deterministically to
// S e^(rT) and the value is the discounted payoff there (delta 0 or 1, gamma 0).
BlackScholesValue black_scholes(BlackScholesOption option, const BlackScholesInputs& in);

// The standard normal distribution function, accurate in both tails.
extended normal_cdf(extended x);
// The standard normal density.
extended normal_pdf(extended x);
