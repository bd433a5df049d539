// An incremental linear constraint solver in the Cassowary manner: a simplex
// tableau kept in solved form, where each constraint is an equation or
// inequality over variables with a strength. Required constraints must hold;
// weaker ones are kept as well as they can be, their errors weighted by
// their strengths in one objective that is minimised. Adding or removing one
// constraint re-optimises from the current solution, so a small change costs
// little next to building the whole system again.
//
// Determinism: every symbol is numbered in creation order and the tableau
// walks its rows and cells in that order, so the same constraints added in
// the same order always give the same solution, ambiguous systems included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace platform::ui {

// A variable's value lives in the solver that owns it.
struct SolverVariable {
  std::uint32_t id = 0;  // 0: none
  friend bool operator==(const SolverVariable&, const SolverVariable&) = default;
};

// Σ coefficient × variable + constant.
struct LinearExpression {
  std::vector<std::pair<SolverVariable, double>> terms;
  double constant = 0;

  LinearExpression() = default;
  LinearExpression(double c) : constant(c) {}  // NOLINT: a constant is an expression
  LinearExpression(SolverVariable v, double coefficient = 1) : terms{{v, coefficient}} {}  // NOLINT
  LinearExpression& add(const LinearExpression& other, double factor = 1);
};

enum class SolverRelation { LessOrEqual, Equal, GreaterOrEqual };

// Strengths at or above this are required.
inline constexpr double kRequiredStrength = 1e12;

class ConstraintSolver {
 public:
  // A handle to an added constraint.
  using ConstraintId = std::uint32_t;

  ConstraintSolver();
  ~ConstraintSolver();
  ConstraintSolver(const ConstraintSolver&) = delete;
  ConstraintSolver& operator=(const ConstraintSolver&) = delete;

  SolverVariable newVariable();
  // expression (relation) 0, e.g. x − y − 10 ≥ 0. Answers 0 and leaves the
  // solver as it was when a required constraint cannot hold together with
  // the required ones already added.
  ConstraintId add(const LinearExpression& expression, SolverRelation relation, double strength);
  // Unknown ids are ignored.
  void remove(ConstraintId id);
  // Gives an added constraint's expression a new constant, re-solving from
  // the current solution (cheaper than remove and add). False, with nothing
  // changed, when that cannot be done in place: remove and add it instead.
  bool setConstant(ConstraintId id, double expressionConstant);
  bool has(ConstraintId id) const;
  // The value in the current solution (0 for a variable nothing constrains).
  double value(SolverVariable v) const;
  std::size_t constraintCount() const;

 private:
  struct Tableau;
  std::unique_ptr<Tableau> t_;
};

}  // namespace platform::ui
