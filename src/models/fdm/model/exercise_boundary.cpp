/*
 * Compares each node with the one before it and records a boundary point where the exercise
 * decision flips within a time column.
 */
#include "models/fdm/model/exercise_boundary.h"

void ExerciseBoundary::clear() {
    for (Column& column : columns_)
        column = Column{};
    previous_.reset();
}

void ExerciseBoundary::note(const FdmNode& node) {
    if (previous_ && previous_->k == node.k && previous_->exercised != node.exercised) {
        // Exercised below a held node: a region below the boundary (a put's).
        const int edge = node.exercised ? 0 : 1;
        Column& column = columns_[node.k];
        if (!column.found[edge]) {
            column.t = node.t;
            // A flip between nodes at 100 and 95 puts the boundary at 97.5.
            column.S[edge] = (previous_->S + node.S) / 2;
            column.found[edge] = true;
        }
    }
    previous_ = node;
}
