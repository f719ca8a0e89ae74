/*
 * Appends, replaces and removes entries of the portfolio list while keeping its order and its size
 * limit.
 */
#include "models/portfolio/model/portfolio_list.h"

#include "numeric/errors.h"

std::shared_ptr<Tportfolio> PortfolioList::append(int red, int green, int blue) {
    if (full())
        throw Exception("At most 60000 portfolios");
    items_.push_back(std::make_shared<Tportfolio>(red, green, blue));
    return items_.back();
}

void PortfolioList::assign(std::vector<std::shared_ptr<Tportfolio>> items) {
    if (items.size() > static_cast<std::size_t>(max_portfolios))
        throw Exception("At most 60000 portfolios");
    items_ = std::move(items);
    // The moved-in vector brings its own capacity, so the constructor's reserve is repeated; later
    // appends then do not reallocate.
    items_.reserve(max_portfolios);
}

void PortfolioList::remove_marked(const std::vector<char>& marked) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!marked[i])
            items_[kept++] = std::move(items_[i]);
    items_.resize(kept);
}
