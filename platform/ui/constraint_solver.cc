/*
 * Solves weighted linear constraints on a simplex tableau whose rows express basic symbols through
 * the others, so a solution can be read from the row constants. An added constraint becomes a row
 * over the current basis, is given a basic symbol, and the weighted errors are then minimised by
 * pivoting. Removal drops the row that holds the constraint's marker; a new constant shifts the
 * rows and repairs them. Rows and objective must name no basic symbol, so pivots substitute
 * through both. When a step fails, the tableau is rebuilt from the recorded constraints.
 */
#include "platform/ui/constraint_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::ui {

// Terms are appended without merging, so a variable may occur twice; createRow sums the duplicates
// when it fills a row.
LinearExpression& LinearExpression::add(const LinearExpression& other, double factor) {
  for (const auto& [v, c] : other.terms) terms.emplace_back(v, c * factor);
  constant += other.constant * factor;
  return *this;
}

struct ConstraintSolver::Tableau {
  static bool nearZero(double v) { return std::fabs(v) < 1e-8; }

  // External symbols stand for the caller's variables and may take either sign. Slack and Error
  // symbols must stay at or above zero. A Dummy marks a required equality and has to stay at zero,
  // so the optimising pivots do not let one enter.
  enum class Kind : std::uint8_t { Invalid, External, Slack, Error, Dummy };

  struct Symbol {
    std::uint32_t id = 0;
    Kind kind = Kind::Invalid;
    bool valid() const { return kind != Kind::Invalid; }
    bool pivotable() const { return kind == Kind::Slack || kind == Kind::Error; }
    // Order and equality look at the id alone. Ids made by the tableau start at 1, so a default
    // Symbol matches none of them.
    friend bool operator<(const Symbol& a, const Symbol& b) { return a.id < b.id; }
    friend bool operator==(const Symbol& a, const Symbol& b) { return a.id == b.id; }
  };

  // constant + Σ coefficient × symbol; cells sorted by symbol, none near zero.
  struct Row {
    std::vector<std::pair<Symbol, double>> cells;
    double constant = 0;

    std::vector<std::pair<Symbol, double>>::iterator find(Symbol s) {
      auto it = std::lower_bound(cells.begin(), cells.end(), s,
                                 [](const std::pair<Symbol, double>& c, Symbol k) { return c.first < k; });
      return it != cells.end() && it->first == s ? it : cells.end();
    }
    double coefficient(Symbol s) const {
      auto it = std::lower_bound(cells.begin(), cells.end(), s,
                                 [](const std::pair<Symbol, double>& c, Symbol k) { return c.first < k; });
      return it != cells.end() && it->first == s ? it->second : 0;
    }
    void insert(Symbol s, double c) {
      auto it = std::lower_bound(cells.begin(), cells.end(), s,
                                 [](const std::pair<Symbol, double>& cell, Symbol k) { return cell.first < k; });
      if (it != cells.end() && it->first == s) {
        // Coefficients that cancel lose their cell: 2 plus -2 leaves no entry, and coefficient()
        // then answers exactly 0, which the callers' tests against 0 rely on.
        it->second += c;
        if (nearZero(it->second)) cells.erase(it);
      } else if (!nearZero(c)) {
        cells.insert(it, {s, c});
      }
    }
    // One merge of the two sorted cell lists.
    void insert(const Row& other, double c) {
      constant += other.constant * c;
      std::vector<std::pair<Symbol, double>> merged;
      merged.reserve(cells.size() + other.cells.size());
      auto a = cells.begin();
      auto b = other.cells.begin();
      while (a != cells.end() || b != other.cells.end()) {
        if (b == other.cells.end() || (a != cells.end() && a->first < b->first)) {
          merged.push_back(*a++);
        } else if (a == cells.end() || b->first < a->first) {
          const double v = b->second * c;
          if (!nearZero(v)) merged.emplace_back(b->first, v);
          ++b;
        } else {
          const double v = a->second + b->second * c;
          if (!nearZero(v)) merged.emplace_back(a->first, v);
          ++a, ++b;
        }
      }
      cells = std::move(merged);
    }
    void remove(Symbol s) {
      auto it = find(s);
      if (it != cells.end()) cells.erase(it);
    }
    void reverseSign() {
      constant = -constant;
      for (auto& cell : cells) cell.second = -cell.second;
    }
    // Turns "0 = this" into "s = …".
    void solveFor(Symbol s) {
      // s must have a cell here, as its coefficient is the divisor. For 0 = x - y - 10 solved for
      // x, c is -1 and the row becomes x = y + 10.
      auto it = find(s);
      const double c = -1.0 / it->second;
      cells.erase(it);
      constant *= c;
      for (auto& cell : cells) cell.second *= c;
    }
    // Turns "lhs = this" (this holding rhs) into "rhs = …".
    void solveFor(Symbol lhs, Symbol rhs) {
      // Moving lhs across gives 0 = this - lhs. For s = 4 - 2e solved for e, that is 0 = 4 - 2e -
      // s, and the result is e = 2 - 0.5s.
      insert(lhs, -1.0);
      solveFor(rhs);
    }
    void substitute(Symbol s, const Row& row) {
      auto it = find(s);
      if (it == cells.end()) return;
      const double c = it->second;
      // The cell goes before the replacement is merged in, so that s is gone from the row
      // afterwards.
      cells.erase(it);
      insert(row, c);
    }
  };

  // The symbols by which an installed constraint is found again. The marker is its slack, its
  // first error or its dummy; other is the second error symbol of a constraint that is not
  // required, and stays invalid otherwise.
  struct Tag {
    Symbol marker;
    Symbol other;
  };

  struct Record {
    LinearExpression expression;
    SolverRelation relation;
    double strength;
    Tag tag;
  };

  // Counting starts at 1 because 0 means no variable, and a failed add answers 0.
  std::uint32_t nextSymbol = 1;
  std::uint32_t nextVariable = 1;
  std::uint32_t nextConstraint = 1;
  // Basic symbol to its value in terms of non-basic ones. Non-basic symbols count as zero, so the
  // row's constant is the basic symbol's current value.
  std::map<Symbol, Row> rows;
  std::map<std::uint32_t, Symbol> variables;   // variable id → its external symbol
  std::map<ConstraintId, Record> constraints;  // in creation order
  Row objective;
  // Set only while addWithArtificial runs; as a member it is reached by substitute and stays in
  // step with the pivots.
  std::unique_ptr<Row> artificial;

  Symbol make(Kind k) { return Symbol{nextSymbol++, k}; }

  Symbol symbolFor(SolverVariable v) {
    auto it = variables.find(v.id);
    if (it != variables.end()) return it->second;
    Symbol s = make(Kind::External);
    variables.emplace(v.id, s);
    return s;
  }

  Row createRow(const Record& r, Tag& tag) {
    Row row;
    row.constant = r.expression.constant;
    for (const auto& [v, c] : r.expression.terms) {
      if (nearZero(c)) continue;
      Symbol s = symbolFor(v);
      // A variable that is already basic is replaced by its row, since a new row may mention
      // non-basic symbols only.
      auto basic = rows.find(s);
      if (basic != rows.end())
        row.insert(basic->second, c);
      else
        row.insert(s, c);
    }
    const bool required = r.strength >= kRequiredStrength;
    if (r.relation != SolverRelation::Equal) {
      // The slack takes up the distance to the bound: expression + slack = 0 for at most,
      // expression - slack = 0 for at least. The error has the opposite sign, so it can make up
      // for a violation at the cost of its strength.
      const double c = r.relation == SolverRelation::LessOrEqual ? 1.0 : -1.0;
      Symbol slack = make(Kind::Slack);
      tag.marker = slack;
      row.insert(slack, c);
      if (!required) {
        Symbol error = make(Kind::Error);
        tag.other = error;
        row.insert(error, -c);
        objective.insert(error, r.strength);
      }
    } else if (!required) {
      // Two errors are needed because each is non-negative: expression = plus - minus. With x -
      // 100 = 0 and x held at 130, plus is 30 and minus 0.
      Symbol plus = make(Kind::Error), minus = make(Kind::Error);
      tag.marker = plus;
      tag.other = minus;
      row.insert(plus, -1.0);
      row.insert(minus, 1.0);
      objective.insert(plus, r.strength);
      objective.insert(minus, r.strength);
    } else {
      Symbol dummy = make(Kind::Dummy);
      tag.marker = dummy;
      row.insert(dummy, 1.0);
    }
    // With a non-negative constant, solving for a symbol with a negative coefficient gives it a
    // non-negative value, which chooseSubject and the artificial row depend on.
    if (row.constant < 0) row.reverseSign();
    return row;
  }

  // Picks a symbol the new row can be solved for without breaking feasibility. An external one
  // will do whatever its sign; a slack or error needs a negative coefficient. An invalid result
  // means that install must look further.
  static Symbol chooseSubject(const Row& row, const Tag& tag) {
    for (const auto& [s, c] : row.cells)
      if (s.kind == Kind::External) return s;
    if (tag.marker.pivotable() && row.coefficient(tag.marker) < 0) return tag.marker;
    if (tag.other.pivotable() && row.coefficient(tag.other) < 0) return tag.other;
    return {};
  }

  static bool allDummies(const Row& row) {
    return std::all_of(row.cells.begin(), row.cells.end(),
                       [](const auto& cell) { return cell.first.kind == Kind::Dummy; });
  }

  void substitute(Symbol s, const Row& row) {
    for (auto& [basic, r] : rows) r.substitute(s, row);
    objective.substitute(s, row);
    if (artificial) artificial->substitute(s, row);
  }

  // Leaves the tableau feasible: rows of restricted symbols keep
  // non-negative constants throughout (the ratio test below).
  bool optimize(Row& obj) {
    for (;;) {
      Symbol entering;
      // The first improving symbol in id order is taken, not the steepest one; this is Bland's
      // rule, which guards against cycling.
      for (const auto& [s, c] : obj.cells)
        if (s.kind != Kind::Dummy && c < 0) {
          entering = s;
          break;
        }
      if (!entering.valid()) return true;
      auto leaving = rows.end();
      double ratio = std::numeric_limits<double>::max();
      for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (it->first.kind == Kind::External) continue;
        const double c = it->second.coefficient(entering);
        if (c < 0) {
          // How far the entering symbol can rise before this row reaches zero; the smallest limit
          // wins. With s1 = 10 - 2e and s2 = 3 - e the limits are 5 and 3, so s2 leaves; letting e
          // reach 5 would put s2 at -2.
          const double r = -it->second.constant / c;
          if (r < ratio) {
            ratio = r;
            leaving = it;
          }
        }
      }
      if (leaving == rows.end()) return false;  // unbounded: cannot happen with non-negative strengths
      Symbol out = leaving->first;
      Row row = std::move(leaving->second);
      // The row leaves the map before substitution, which would otherwise run over the very row
      // being solved.
      rows.erase(leaving);
      row.solveFor(out, entering);
      substitute(entering, row);
      rows.emplace(entering, std::move(row));
    }
  }

  // Finds a feasible start when no symbol suits. An extra symbol is made equal to the row and
  // minimised: if it reaches zero the constraint can hold, otherwise it conflicts with the
  // required ones.
  bool addWithArtificial(const Row& row) {
    Symbol art = make(Kind::Slack);
    rows.emplace(art, row);
    artificial = std::make_unique<Row>(row);
    optimize(*artificial);
    const bool success = nearZero(artificial->constant);
    artificial.reset();
    auto it = rows.find(art);
    // The extra symbol may still be basic at zero. It is pivoted out through any slack or error;
    // with a zero constant the sign of that coefficient does not matter.
    if (it != rows.end()) {
      Row r = std::move(it->second);
      rows.erase(it);
      if (r.cells.empty()) return success;
      Symbol entering;
      for (const auto& [s, c] : r.cells)
        if (s.pivotable()) {
          entering = s;
          break;
        }
      if (!entering.valid()) return false;
      r.solveFor(art, entering);
      substitute(entering, r);
      rows.emplace(entering, std::move(r));
    }
    for (auto& [s, r] : rows) r.remove(art);
    objective.remove(art);
    return success;
  }

  bool install(Record& r) {
    Tag tag;
    Row row = createRow(r, tag);
    r.tag = tag;
    Symbol subject = chooseSubject(row, tag);
    // Only dummies left means the required equalities already fix this expression. After x = 10,
    // adding x = 20 leaves a constant of 10 and fails, while a second x = 10 leaves 0 and is kept
    // as redundant.
    if (!subject.valid() && allDummies(row)) {
      if (!nearZero(row.constant)) return false;
      subject = tag.marker;
    }
    if (!subject.valid()) {
      if (!addWithArtificial(row)) return false;
    } else {
      row.solveFor(subject);
      substitute(subject, row);
      rows.emplace(subject, std::move(row));
    }
    optimize(objective);
    return true;
  }

  // Takes an error's weight out of the objective. A basic error is not named there, so its row is
  // subtracted in its place.
  void removeMarkerEffects(Symbol marker, double strength) {
    auto it = rows.find(marker);
    if (it != rows.end())
      objective.insert(it->second, -strength);
    else
      objective.insert(marker, -strength);
  }

  void uninstall(const Record& r) {
    // The weights must go first, while the rows that may express these errors still exist.
    if (r.tag.marker.kind == Kind::Error) removeMarkerEffects(r.tag.marker, r.strength);
    if (r.tag.other.kind == Kind::Error) removeMarkerEffects(r.tag.other, r.strength);
    const Symbol marker = r.tag.marker;
    auto basic = rows.find(marker);
    if (basic != rows.end()) {
      rows.erase(basic);
    } else {
      // Pivot the marker into the basis through the row that keeps the
      // tableau feasible, then drop that row.
      auto first = rows.end(), second = rows.end(), third = rows.end();
      double r1 = std::numeric_limits<double>::max(), r2 = r1;
      for (auto it = rows.begin(); it != rows.end(); ++it) {
        const double c = it->second.coefficient(marker);
        if (c == 0) continue;
        if (it->first.kind == Kind::External) {
          third = it;
        } else if (c < 0) {
          const double ratio = -it->second.constant / c;
          if (ratio < r1) r1 = ratio, first = it;
        } else {
          const double ratio = it->second.constant / c;
          if (ratio < r2) r2 = ratio, second = it;
        }
      }
      // Rows of restricted symbols are preferred, those with a negative coefficient first; an
      // external row is the last resort. The solved row is not put back, and that removes the
      // constraint.
      auto leaving = first != rows.end() ? first : second != rows.end() ? second : third;
      if (leaving != rows.end()) {
        Symbol out = leaving->first;
        Row row = std::move(leaving->second);
        rows.erase(leaving);
        row.solveFor(out, marker);
        substitute(marker, row);
      }
    }
    optimize(objective);
  }

  // Moves the constant of an installed constraint without re-adding it: the
  // marker absorbs the shift (old marker = new marker + delta / its
  // coefficient in the constraint's row) and rows that turn infeasible are repaired by the
  // dual simplex. False when the marker is a basic dummy (a redundant
  // equality, which a new constant may break) or the repair finds no way.
  bool shiftConstant(Record& r, double delta) {
    const Symbol m = r.tag.marker;
    double k = 1;  // the marker's coefficient in the constraint's own row
    if (m.kind == Kind::Slack) k = r.relation == SolverRelation::LessOrEqual ? 1 : -1;
    if (m.kind == Kind::Error) k = r.relation == SolverRelation::GreaterOrEqual ? 1 : -1;
    // With x - 100 = 0 not required, moving the constant to -120 gives delta -20, k -1 and shift
    // 20: the new plus error is the old one less 20.
    const double shift = delta / k;
    // A basic dummy that depends on this marker would move off zero. With x = 10 added twice, the
    // second dummy equals the first, so neither constant can move alone.
    for (const auto& [s, row] : rows)
      if (s.kind == Kind::Dummy && row.coefficient(m) != 0) return false;
    std::vector<Symbol> infeasible;
    auto basic = rows.find(m);
    if (basic != rows.end()) {
      if (m.kind == Kind::Dummy) return false;
      basic->second.constant -= shift;
      if (basic->second.constant < 0) infeasible.push_back(m);
    } else {
      for (auto& [s, row] : rows) {
        const double a = row.coefficient(m);
        if (a == 0) continue;
        row.constant += a * shift;
        if (row.constant < 0 && s.kind != Kind::External) infeasible.push_back(s);
      }
    }
    r.expression.constant += delta;
    while (!infeasible.empty()) {
      const Symbol leaving = infeasible.back();
      infeasible.pop_back();
      auto it = rows.find(leaving);
      // An earlier pivot may have repaired this symbol or taken it out of the basis.
      if (it == rows.end() || nearZero(it->second.constant) || it->second.constant >= 0) continue;
      Symbol entering;
      double ratio = std::numeric_limits<double>::max();
      for (const auto& [s, c] : it->second.cells) {
        if (c <= 0 || s.kind == Kind::Dummy) continue;
        // The smallest ratio keeps the objective's coefficients non-negative. For s = -4 + 2a + b
        // with costs 6 and 5 the ratios are 3 and 5; a enters, and b's cost becomes 5 - 3 = 2.
        const double q = objective.coefficient(s) / c;
        if (q < ratio) ratio = q, entering = s;
      }
      if (!entering.valid()) return false;
      Row row = std::move(it->second);
      rows.erase(it);
      row.solveFor(leaving, entering);
      substitute(entering, row);
      rows.emplace(entering, std::move(row));
      for (auto& [s, rw] : rows)
        if (rw.constant < 0 && !nearZero(rw.constant) && s.kind != Kind::External &&
            std::find(infeasible.begin(), infeasible.end(), s) == infeasible.end())
          infeasible.push_back(s);
    }
    return true;
  }

  // Starts again from the recorded constraints, in their order.
  void rebuild() {
    rows.clear();
    objective = Row();
    // External symbols survive in variables, but install makes new markers and overwrites each
    // record's tag.
    for (auto& [id, r] : constraints) install(r);
  }
};

ConstraintSolver::ConstraintSolver() : t_(std::make_unique<Tableau>()) {}
ConstraintSolver::~ConstraintSolver() = default;

SolverVariable ConstraintSolver::newVariable() { return SolverVariable{t_->nextVariable++}; }

ConstraintSolver::ConstraintId ConstraintSolver::add(const LinearExpression& expression, SolverRelation relation,
                                                     double strength) {
  // A negative strength becomes 0, as optimize relies on non-negative weights.
  Tableau::Record r{expression, relation, std::max(0.0, strength), {}};
  if (!t_->install(r)) {
    // The half-made pivots are not worth undoing one by one: conflicts are
    // rare and the recorded constraints rebuild the same solution.
    t_->rebuild();
    return 0;
  }
  const ConstraintId id = t_->nextConstraint++;
  // Recorded only after success, so the rebuild above leaves a rejected constraint out.
  t_->constraints.emplace(id, std::move(r));
  return id;
}

void ConstraintSolver::remove(ConstraintId id) {
  auto it = t_->constraints.find(id);
  if (it == t_->constraints.end()) return;
  Tableau::Record r = std::move(it->second);
  t_->constraints.erase(it);
  t_->uninstall(r);
}

bool ConstraintSolver::setConstant(ConstraintId id, double constant) {
  auto it = t_->constraints.find(id);
  if (it == t_->constraints.end()) return false;
  Tableau::Record& r = it->second;
  const double old = r.expression.constant;
  if (constant == old) return true;
  if (t_->shiftConstant(r, constant - old)) return true;
  // Put the recorded system back as it was; the caller re-adds.
  r.expression.constant = old;
  // Rebuilding reads the constants from the records, so the old one has to be back in place first.
  t_->rebuild();
  return false;
}

bool ConstraintSolver::has(ConstraintId id) const { return t_->constraints.count(id) > 0; }

double ConstraintSolver::value(SolverVariable v) const {
  auto s = t_->variables.find(v.id);
  if (s == t_->variables.end()) return 0;
  auto row = t_->rows.find(s->second);
  // A non-basic variable is at zero. With only x - y - 10 ≥ 0 installed, x is basic with value 10
  // and y answers 0.
  return row == t_->rows.end() ? 0 : row->second.constant;
}

std::size_t ConstraintSolver::constraintCount() const { return t_->constraints.size(); }

}  // namespace platform::ui
