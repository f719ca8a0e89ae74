#pragma once

// Mean-variance portfolio theory: the assets, their correlations, the risk-free rate and the
// portfolios made so far.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
class PortfolioSession {
  public:
};
