/*
 * Reads and writes single comments inside nested dictionaries in one user-defaults suite. The
 * class caches no comments: comment() and setComment() each ask for the suite and start from its
 * current content.
 */
#include "subapps/business/evaluation/records/comment_store.h"

namespace business {

// The suite holds one object per employee: {evaluateId: {empNo: text}}.
// Employee numbers and ids stay values inside it, never names of
// settings.

EvaluationCommentStore::EvaluationCommentStore(std::string employeeId) : employeeId_(std::move(employeeId)) {}

std::shared_ptr<platform::UserDefaults> EvaluationCommentStore::suite() const {
  return platform::UserDefaults::suite(kSuiteName);
}

std::optional<std::string> EvaluationCommentStore::comment(const std::string& evaluateId,
                                                           const std::string& empNo) const {
  const platform::Value entry =
      suite()->dictionaryForKey(employeeId_).dictionaryForKey(evaluateId)[empNo];
  // A stored empty text is still a string and is returned, which keeps it apart from nothing
  // stored.
  if (!entry.isString()) return std::nullopt;
  return entry.string();
}

void EvaluationCommentStore::setComment(const std::string& evaluateId, const std::string& empNo,
                                        const std::string& text) const {
  auto store = suite();
  // The employee's whole object is read, changed and written back, so the other tasks and comments
  // in it survive.
  platform::Dictionary tasks = store->dictionaryForKey(employeeId_);
  platform::Dictionary comments = tasks.dictionaryForKey(evaluateId);
  comments.set(empNo, text);
  tasks.set(evaluateId, platform::Value(std::move(comments)));
  if (auto written = store->set(employeeId_, platform::Value(std::move(tasks))); !written.isOk()) return;
  store->synchronize();
}

}  // namespace business
