#pragma once

#include "models/portfolio/model/portfolio.h"

#include <memory>
#include <vector>

// The portfolios of the mean-variance plane in order of creation, positions 1..count().
// The list holds shared references: a portfolio that leaves the list stays valid for as long
// as someone else (the weights window) still holds it.
class PortfolioList {
  public:
    static constexpr int max_portfolios = 60000;

    PortfolioList() { items_.reserve(max_portfolios); }

    int count() const { return static_cast<int>(items_.size()); }
    bool full() const { return count() >= max_portfolios; }

    // The portfolio at position i, 1..count().
    Tportfolio& operator[](int i) const { return *items_[i - 1]; }
    const std::shared_ptr<Tportfolio>& ref(int i) const { return items_[i - 1]; }

    // Appends a new portfolio of colour rgb(red, green, blue) at the last position and returns
    // it. Throws when the list is full, changing nothing.
    std::shared_ptr<Tportfolio> append(int red, int green, int blue);

    void clear() { items_.clear(); }
    // Holds `items` in their order in place of the list; throws, changing nothing, when they are
    // more than the list takes.
    void assign(std::vector<std::shared_ptr<Tportfolio>> items);

    // Removes every portfolio whose flag (positions 1..count() of `marked`, index i - 1) is set;
    // the others keep their order and close up.
    void remove_marked(const std::vector<char>& marked);

  private:
    std::vector<std::shared_ptr<Tportfolio>> items_;
};
