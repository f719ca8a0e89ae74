#pragma once

#include "models/interest/model/rate_session.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "test_support.h"

#include <gtest/gtest.h>

// Both interest windows as the program creates them, sharing one session and reachable through
// their program-wide pointers, with a fresh random sequence.
class InterestWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_random_seed_for_tests();
        clear_recorded_errors();
        InterestRateForm = rates = create_form<TInterestRateForm>(session);
        PriceForm = prices = create_form<TPriceForm>(session);
    }
    void TearDown() override {
        delete prices;
        delete rates;
        PriceForm = nullptr;
        InterestRateForm = nullptr;
    }
    // "Multiple simulations" of n paths.
    void simulate(int n) {
        rates->Edit4->setText(QString::number(n));
        rates->Button2->press();
    }

    RateSession session;
    TInterestRateForm* rates = nullptr;
    TPriceForm* prices = nullptr;
};
