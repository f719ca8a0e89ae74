#pragma once

#include "models/interest/model/short_rate.h"
#include "numeric/extended.h"

#include <optional>

// Closed-form prices of a zero-coupon bond paying 1 at time T, P(T) = E[exp(-int_0^T r dt)],
// for the short-rate models that have one, each started at r0:
//
// Vasicek, dr = a (b - r) dt + sigma dW, and Merton, dr = a dt + sigma dW: the integral of r is
// normal, so P = exp(-m + v / 2) with its mean m and variance v,
//   Vasicek  B = (1 - e^(-aT)) / a,  m = b T + (r0 - b) B,
//            v = sigma^2 / a^2 (T - B - a B^2 / 2)     (-> sigma^2 T^3 / 3 as a -> 0),
//   Merton   m = r0 T + a T^2 / 2,  v = sigma^2 T^3 / 3.
// Cox-Ingersoll-Ross, dr = a (b - r) dt + sigma sqrt(r) dW (r0 >= 0), with
// h = sqrt(a^2 + 2 sigma^2):
//   P = A e^(-B r0),  B = 2 (e^(hT) - 1) / (2h + (a + h)(e^(hT) - 1)),
//   A = (2h e^((a + h) T / 2) / (2h + (a + h)(e^(hT) - 1)))^(2ab / sigma^2),
// evaluated in a form that keeps its digits as sigma -> 0, where it tends to the noiseless
// Vasicek mean.
//
// The expectation is taken under the measure the paths are simulated in. A market price of risk
// enters as a constant shift s of the rate the paths are discounted at (r - s), which multiplies
// every price by e^(sT).

struct BondClosedFormInputs {
    double r0 = 0.02; // starting rate
    double a = 0.01;  // reversion speed (Vasicek, CIR) or drift per year (Merton)
    double b = 0.02;  // long-run level (Vasicek, CIR)
    double sigma = 0.02;
    double T = 10;    // maturity in years, >= 0
    double shift = 0; // s: the paths are discounted at r - s
};

// Whether the model has a closed-form bond price here (Rendleman-Bartter and Hull-White with a
// hand-drawn level have none).
bool has_bond_closed_form(RateModel model);

// The price of 1 paid at T. Nothing for a model without a closed form. Refusals throw
// EInvalidOp: T < 0, and a negative r0 under Cox-Ingersoll-Ross (whose square root needs
// r >= 0); a price beyond the double range throws EOverflow.
std::optional<extended> bond_closed_form(RateModel model, const BondClosedFormInputs& in);
