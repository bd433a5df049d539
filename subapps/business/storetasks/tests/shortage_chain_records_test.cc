// The shortage chain's shared rules: the refresh flag along the chain, the
// permission code's table, the model order and colours, the goods
// selection, the pop-up sizes, the period code and the calls of both flows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/storetasks/manager/shortage_chain_records.h"
#include "subapps/business/storetasks/tests/store_tasks_peer.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Array;
using platform::Dictionary;
using platform::Value;

// Checks the flag rules twice: first as pure functions over plain values, then through the shared
// portal object that the push, back and answered steps write to.
TEST(ShortageChainFlagTest, ReloadsAtOneOrFiveAndBackKeepsFive) {
  struct Case {
    std::int64_t flag;
    bool reloads;
    std::int64_t afterBack;
  };
  // Flag 1 reloads once and drops to 0 on going back, while 5 reloads and survives it, so screens
  // further up the chain still see it. The 2 shows that a nonzero flag is not enough to cause a
  // reload.
  for (const Case& c : {Case{0, false, 0}, Case{1, true, 0}, Case{5, true, 5}, Case{2, false, 0}}) {
    SCOPED_TRACE(c.flag);
    EXPECT_EQ(chainReloadsOnAppear(c.flag), c.reloads);
    EXPECT_EQ(chainFlagAfterBack(c.flag), c.afterBack);
  }
  // The portal is one shared instance, so a value left in it would carry over into other tests in
  // the same process. That is why the test ends by setting refresh back to 0.
  auto& portal = BusinessPortalDelegate::shareInstance();
  chainWillPush();
  EXPECT_TRUE(chainShouldReload());
  chainWillGoBack();
  EXPECT_EQ(portal.refresh(), 0);
  EXPECT_FALSE(chainShouldReload());
  // Answering must leave a mark that going back does not clear: the portal still reads 5 after
  // chainWillGoBack, whereas a plain push followed by a back reads 0.
  chainAnswered();
  chainWillGoBack();
  EXPECT_EQ(portal.refresh(), 5);
  portal.setRefresh(0);
}

// Runs each permission code through layout, title and both answer rights together, since one code
// decides all four. Seeing both forms does not imply a right to answer: "11111100" has the wide
// layout and may answer neither purchase type.
TEST(ShortageChainAuthTest, FourCodesAndAnUnknownOne) {
  struct Case {
    const char* auth;
    ShortageLayout layout;
    const char* title;
    bool answersCentral;
    bool answersLocal;
  };
  // The last code has seven characters and is a prefix of "11001110". It must fall back to the
  // local layout with no rights, so a lookup that matched on prefixes would fail here.
  const Case cases[] = {
      {"11111100", ShortageLayout::BothForms, "全国各品类缺断货信息", false, false},
      {"11001110", ShortageLayout::BothForms, "全国各品类缺断货信息", true, false},
      {"10110100", ShortageLayout::LocalOnly, "各品类缺断货信息", false, false},
      {"10100001", ShortageLayout::LocalOnly, "各品类缺断货信息", false, true},
      {"1100111", ShortageLayout::LocalOnly, "各品类缺断货信息", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auth);
    EXPECT_EQ(shortageLayout(c.auth), c.layout);
    EXPECT_EQ(shortageCategoriesTitle(c.auth), c.title);
    EXPECT_EQ(shortageMayAnswer(c.auth, kCentralPurchase), c.answersCentral);
    EXPECT_EQ(shortageMayAnswer(c.auth, kLocalPurchase), c.answersLocal);
  }
  EXPECT_EQ(buyTypeForTitle("集采"), "1");
  EXPECT_EQ(buyTypeForTitle("地采"), "0");
  // An unknown title gives no value instead of a default type, so a caller has to handle the empty
  // case before building a call.
  EXPECT_EQ(buyTypeForTitle("其他"), std::nullopt);
  // The count may arrive as a number or as a string, and both must produce the same kind of text.
  EXPECT_EQ(brandCountText(Value(5)), "5个");
  EXPECT_EQ(brandCountText(Value("2")), "2个");
}

TEST(ShortageChainRowsTest, ModelsSortStablyAndColourPerFlow) {
  Array models;
  int n = 0;
  // The states 3, 1, 2, 1 belong to m0 to m3. Sorted by state, m1 and m3 tie at 1 and must keep
  // their incoming order, giving m1, m3, m2, m0; an unstable sort could swap the tied pair.
  for (int state : {3, 1, 2, 1}) {
    models.emplace_back(Dictionary{{"goodsName", Value("m" + std::to_string(n++))}, {"is_handler", Value(state)}});
  }
  sortModelsByHandler(models);
  std::vector<std::string> names;
  for (const Value& m : models) names.push_back(m["goodsName"].stringValue());
  EXPECT_EQ(names, (std::vector<std::string>{"m1", "m3", "m2", "m0"}));

  // The two flows colour the same state differently, so the flow argument matters: state 1 is red
  // for notices but white for assessments, and state 4 is green against orange. Both arrays are
  // indexed by state minus one.
  const ui::Color notice[] = {ui::Color::redColor(), ui::Color::whiteColor(), kChainOrange, ui::Color::greenColor()};
  const ui::Color assessment[] = {ui::Color::whiteColor(), ui::Color::greenColor(), ui::Color::blueColor(),
                                  kChainOrange};
  for (int state = 1; state <= 4; ++state) {
    SCOPED_TRACE(state);
    EXPECT_EQ(modelRowColor(state, false), notice[state - 1]);
    EXPECT_EQ(modelRowColor(state, true), assessment[state - 1]);
  }
  // A state outside 1 to 4 falls back to red in the assessment flow, a colour none of its known
  // states uses, so it stands out from them.
  EXPECT_EQ(modelRowColor(9, true), ui::Color::redColor());

  EXPECT_EQ(stockStatus(Value(0)).text, "断货");
  EXPECT_EQ(stockStatus(Value(0)).color, ui::Color::redColor());
  EXPECT_EQ(stockStatus(Value("1")).color, kChainOrange);
  EXPECT_EQ(stockStatus(Value(2)).text, "缺货");
  EXPECT_EQ(stockStatus(Value(2)).color, ui::Color::blackColor());
}

// Rows 0 to 3 carry ids 10 to 13 and dates 07-01 to 07-04, with row 1 the one that is not in state
// 2. Each expected id or date therefore points back to exactly one row.
TEST(ShortageChainRowsTest, SelectionIsTheTickedStateTwoRowsAscending) {
  Array rows;
  const int states[] = {2, 1, 2, 2};
  for (int i = 0; i < 4; ++i) {
    rows.emplace_back(Dictionary{{"id", Value(10 + i)},
                                 {"is_handler", Value(states[i])},
                                 {"dataDate", Value("2018-07-0" + std::to_string(i + 1))}});
  }
  ShortageSelection selection;
  EXPECT_FALSE(selection.toggle(1, rows[1].dictionary()));  // state 1 never ticks
  EXPECT_TRUE(selection.toggle(3, rows[3].dictionary()));
  EXPECT_TRUE(selection.toggle(0, rows[0].dictionary()));
  EXPECT_TRUE(selection.toggle(2, rows[2].dictionary()));
  // The return value tells whether the tap took effect, not whether the row is now ticked:
  // unticking row 0 returns true as well, and isSelected gives the resulting state.
  EXPECT_TRUE(selection.toggle(0, rows[0].dictionary()));  // untick
  EXPECT_TRUE(selection.isSelected(2));
  EXPECT_FALSE(selection.isSelected(0));
  // Row 3 was ticked before row 2, yet the ids come out in row order as 12, 13. The date follows
  // the same order and is taken from the lowest ticked row, row 2, hence 07-03.
  EXPECT_EQ(selection.ids(), (Array{Value(12), Value(13)}));
  EXPECT_EQ(selection.dataDate(rows), "2018-07-03");
  // A second tap sends what is ticked now, not what was sent before.
  EXPECT_EQ(selection.ids(), (Array{Value(12), Value(13)}));
  selection.clear();
  EXPECT_TRUE(selection.empty());
  // With nothing ticked there is no row to take a date from, so the result is an empty string even
  // though rows is still filled.
  EXPECT_EQ(selection.dataDate(rows), "");
}

TEST(ShortageChainRowsTest, ReasonsSkipOtherShapesAndTypedTextIsMinusOne) {
  // The codes come once as a number and once as a string, and the stray string between the entries
  // must be skipped without ending the parse, so 停产 after it is still found.
  const Value reply(Array{Value(Dictionary{{"resultNoCode", Value(3)}, {"resultNoName", Value("厂家缺货")}}),
                          Value("stray"),
                          Value(Dictionary{{"resultNoCode", Value("7")}, {"resultNoName", Value("停产")}})});
  const ShortageReasons reasons = parseShortageReasons(reply);
  EXPECT_EQ(reasons.names, (std::vector<std::string>{"厂家缺货", "停产"}));
  EXPECT_EQ(reasons.codeFor("厂家缺货"), "3");
  EXPECT_EQ(reasons.codeFor("自己写的"), "-1");
  // A dictionary in place of the expected array yields an empty reason list, not a failure.
  EXPECT_TRUE(parseShortageReasons(Value(Dictionary{})).names.empty());
}

TEST(ShortageChainPopupTest, NumberListAndReasonListSizes) {
  // Each row adds 30 up to five rows, so the table stops growing at 150; the pop-up is the table
  // plus a fixed 100. For example, 3 rows give 90 and 190, and 7 rows still give 150 and 250.
  const double tables[] = {30, 60, 90, 120, 150, 150, 150};
  const double popups[] = {130, 160, 190, 220, 250, 250, 250};
  for (std::size_t n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(numberListTableHeight(n), tables[n - 1]);
    EXPECT_EQ(numberListPopupHeight(n), popups[n - 1]);
  }
  EXPECT_EQ(reasonListHeight(0), 0);
  // Reason rows are 35 high with the same limit of five: 3 rows give 105, and 6 rows give 5 × 35 =
  // 175.
  EXPECT_EQ(reasonListHeight(3), 105);
  EXPECT_EQ(reasonListHeight(6), 175);
}

TEST(ShortageChainWeeksTest, PeriodCodeFromMonthAndWeek) {
  // The month prefix already ends in a dash and the week is appended without zero padding, so week
  // 3 gives "2018-07-3". This is a period code, not a day, although it looks like a date.
  EXPECT_EQ(weekDateFlag("2018-07-", 3), "2018-07-3");
  EXPECT_EQ(weekDateFlag("2019-02-", 6), "2019-02-6");
  // The time is a string of milliseconds. Noon in the middle of the month keeps the result in
  // March whatever the local time zone.
  const std::string picked = "1552651200000";  // 2019-03-15 12:00 UTC
  EXPECT_EQ(monthPrefixOf(picked), "2019-03-");
  EXPECT_EQ(monthTitleOf(picked), "2019年03月");
}

// Keys and values are parallel lists, so the order of the keys is checked along with the contents,
// and back() on both refers to the same field.
TEST(ShortageChainCallsTest, FlowsChooseTheirOperationsAndFields) {
  platform::ScopedTestHome home;
  // The notice flow is given a period code here, but its key list has no dateFlag. The assessment
  // call below appends it as the last key.
  const StoreTaskCall brands = shortageBrandsCall(false, 20, "C1", "1", "2018-07-3");
  EXPECT_EQ(brands.operation, "sapFeedbackApp/getByEmpCategoryBuytype");
  EXPECT_EQ(brands.tag, 999);
  EXPECT_EQ(brands.keys, (std::vector<std::string>{"snId", "sjId", "accesstoken", "jkId", "mkId", "currentItemNo",
                                                   "loadCount", "categoryCode", "buyType"}));
  EXPECT_EQ(brands.valueOf("currentItemNo"), "20");

  const StoreTaskCall models = shortageModelsCall(true, 0, "C1", "0", "B1", "2018-07-3");
  EXPECT_EQ(models.operation, "checkSapFeedbackApp/getByEmpCategoryBuytypeBrand");
  EXPECT_EQ(models.valueOf("jkId"), "storefeedback5003");
  EXPECT_EQ(models.valueOf("mkId"), "storefeedback5003");
  EXPECT_EQ(models.keys.back(), "dateFlag");
  EXPECT_EQ(models.valueOf("dateFlag"), "2018-07-3");

  EXPECT_EQ(shortageCategoriesCall(true, "2018-07-3").tag, 5001);
  // Five keys are the common fields that open the other key lists, so the notice flow's category
  // call adds nothing of its own.
  EXPECT_EQ(shortageCategoriesCall(false, "").keys.size(), 5u);
  EXPECT_EQ(shortageGoodsCall(true, "C", "1", "B", "G", "2018-07-3").tag, 2004);

  ShortageReasons reasons;
  reasons.codes["停产"] = "7";
  // The typed text 手写 is not among the known reasons, so its code is "-1". With 停产 the same lookup
  // would give "7".
  const StoreTaskCall no = noReplenishmentCall("1", "G", Array{Value(7), Value(9)}, "2018-07-01", reasons, "手写");
  EXPECT_EQ(no.valueOf("resultFlag"), "0");
  EXPECT_EQ(no.valueOf("resultCode"), "-1");
  EXPECT_EQ(no.valueOf("dataDate"), "2018-07-01");

  const StoreTaskCall yes = replenishmentCall("1", "G", {"A1", "A2"});
  EXPECT_EQ(yes.tag, 670);
  EXPECT_EQ(yes.keys.back(), "orders");
  EXPECT_EQ(yes.values.back(), (Value(Array{Value("A1"), Value("A2")})));
  // An order-based answer names its order numbers instead of rows, so the fields used by the
  // refusing answer must not slip in.
  for (const auto& key : yes.keys) {
    EXPECT_NE(key, "ids");
    EXPECT_NE(key, "dataDate");
  }

  const StoreTaskCall confirm = confirmAssessmentCall(Array{Value(3)}, "0", "2018-07-3");
  EXPECT_EQ(confirm.operation, "checkSapFeedbackApp/confirmResult");
  EXPECT_EQ(confirm.valueOf("resultFlag"), "1");

  EXPECT_EQ(appealLookupCall("demo").valueOf("mkId"), "storefeedback5009");
  EXPECT_EQ(appealListCall().valueOf("mkId"), "ssapfeedback_5006");
  // Approving and refusing share one call; the boolean becomes the resultFlag, with false sent as
  // "0", and the appeal ids go last as an array.
  const StoreTaskCall refuse = appealAnswerCall(false, Array{Value(7), Value(9)});
  EXPECT_EQ(refuse.valueOf("mkId"), "storefeedback5007");
  EXPECT_EQ(refuse.valueOf("resultFlag"), "0");
  EXPECT_EQ(refuse.values.back(), (Value(Array{Value(7), Value(9)})));
}

// A person is accepted only from a lookup result that carries a name, and the appeal is complete
// once both roles are filled. The triple c in the account keys is part of the wire format and must
// match exactly.
TEST(ShortageChainAppealTest, PeopleByRoleAndTheSubmitsFields) {
  platform::ScopedTestHome home;
  AppealPeople people;
  EXPECT_FALSE(people.set(AppealRole::Approver, Value(Dictionary{{"empNum", Value("E1")}})));  // no name
  EXPECT_FALSE(people.set(AppealRole::Approver, Value("success")));
  EXPECT_TRUE(people.set(AppealRole::Appellant, Value(Dictionary{{"empName", Value("王芳")},
                                                                 {"empNum", Value("E2002")},
                                                                 {"empAcccount", Value("wangfa")}})));
  EXPECT_FALSE(people.complete());
  EXPECT_TRUE(people.set(AppealRole::Approver, Value(Dictionary{{"empName", Value("李明")},
                                                                {"empNum", Value(2001)},
                                                                {"empAcccount", Value("demo")}})));
  EXPECT_TRUE(people.complete());
  const StoreTaskCall submit =
      appealSubmitCall(people, Array{Value("701")}, "1", "到货延迟", "海尔冰箱BCD-216", "2026-12-4");
  EXPECT_EQ(submit.tag, 5005);
  EXPECT_EQ(submit.keys, (std::vector<std::string>{"snId", "sjId", "accesstoken", "jkId", "mkId", "appealAcccount",
                                                   "resultFlag", "ids", "buyType", "appealEmp", "appealName",
                                                   "appealReason", "examineEmp", "examineName", "examineAcccount",
                                                   "appealModel", "dateFlag"}));
  EXPECT_EQ(submit.valueOf("resultFlag"), "0");
  // The employee number was set as the number 2001 and is read back as text, so both forms a reply
  // may use end up the same in the request.
  EXPECT_EQ(submit.valueOf("examineEmp"), "2001");
  EXPECT_EQ(submit.valueOf("appealAcccount"), "wangfa");
  EXPECT_EQ(submit.valueOf("appealModel"), "海尔冰箱BCD-216");
  // Editing a row after its lookup drops that role's person.
  people.clear(AppealRole::Appellant);
  EXPECT_FALSE(people.complete());
  // Each role contributes three fields, so clearing the appellant leaves the approver's three in
  // place and that lookup need not be repeated.
  EXPECT_EQ(people.entries().size(), 3u);
  EXPECT_TRUE(people.entries().contains("examineName"));
}


// The calls against the peer's shortage model over loopback.
class ShortageChainPeerTest : public ::testing::Test {
 protected:
  // Sends one call and advances virtual time until the delegate reports back, so tests can read as
  // a plain sequence of replies. The flag is reset after each wait because all calls share one
  // delegate; left set, it would end the next wait at once.
  Value send(const StoreTaskCall& call) {
    auto r = VeskStoreRequest::create();
    r->setDelegate(delegate_);
    r->requestWithStrURL(storeApiUrl(call.operation), call.values, call.keys, std::nullopt, "", kStorePostKey,
                         call.tag);
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return delegate_->done; }, 30));
    delegate_->done = false;
    return r->result();
  }
  std::int64_t errorCode(const Value& reply) { return reply["error_code"].longLongValue(); }
  // Success, failure and timeout all end the wait, so send returns in each case and the caller's
  // checks on the reply tell them apart.
  struct Delegate : VeskStoreRequestDelegate {
    bool done = false;
    void VeskStoreRequestFinished(VeskStoreRequest&) override { done = true; }
    void VeskStoreRequestFailed(VeskStoreRequest&) override { done = true; }
    void VeskStoreRequestTimeOut(VeskStoreRequest&) override { done = true; }
  };
  testpeer::PeerShortageChain& chain() { return peer_.tasks().shortage(); }

  // Members are built in this order and destroyed in reverse, so the home and the manual clock
  // exist before the peer starts and outlast it.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  testing::StoreTasksPeer peer_;
  std::shared_ptr<Delegate> delegate_ = std::make_shared<Delegate>();
};

TEST_F(ShortageChainPeerTest, WalksDownAndPagesBothFlows) {
  for (bool assessment : {false, true}) {
    SCOPED_TRACE(assessment);
    const Value categories = send(shortageCategoriesCall(assessment, "2026-12-4"));
    EXPECT_EQ(categories["result"]["auth"].stringValue(), "11001110");
    ASSERT_EQ(categories["result"]["data"].size(), 2u);
    EXPECT_EQ(brandCountText(categories["result"]["data"].at(0)["jcnum"]), "2个");
    const Value brands = send(shortageBrandsCall(assessment, 0, "C01", "1", "2026-12-4"));
    EXPECT_EQ(brands["result"]["data"].size(), 2u);
    // Past the end the result is no dictionary.
    EXPECT_FALSE(send(shortageBrandsCall(assessment, 20, "C01", "1", "2026-12-4"))["result"].isDictionary());
    Value models = send(shortageModelsCall(assessment, 0, "C01", "1", "B01", "2026-12-4"));
    // Sorting works in place, so the rows are held in a local array. The first row then differs
    // per flow because each flow has its own states for the same goods.
    Array rows = models["result"]["data"].array();
    sortModelsByHandler(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["goodsCode"].stringValue(), assessment ? "100235" : "100236");
    const Value goods = send(shortageGoodsCall(assessment, "C01", "1", "B01", "100235", "2026-12-4"));
    EXPECT_EQ(goods["result"]["data"].size(), 3u);
  }
  EXPECT_EQ(chain().violations(), std::vector<std::string>{});
  EXPECT_EQ(send(shortageReasonsCall())["result"].size(), 3u);
}

TEST_F(ShortageChainPeerTest, AnswersMoveRowsOutOfStateTwoWithinTheRights) {
  const ShortageReasons reasons = parseShortageReasons(send(shortageReasonsCall())["result"]);
  // A local-purchase goods is outside "11001110"'s rights.
  EXPECT_EQ(errorCode(send(noReplenishmentCall("0", "100871", Array{Value("721")}, "2026-12-28", reasons, "型号停产"))),
            11044);
  // A refused answer must leave the row in state 2; it is not recorded either, as the single entry
  // in answers() further down confirms.
  EXPECT_EQ(chain().state("721", false), 2);
  const Value ok = send(noReplenishmentCall("1", "100235", Array{Value("701"), Value("702")}, "2026-12-28", reasons,
                                            "型号停产"));
  EXPECT_EQ(ok["result"].stringValue(), "success");
  EXPECT_EQ(chain().state("701", false), 3);
  EXPECT_EQ(chain().state("702", false), 3);
  ASSERT_EQ(chain().answers().size(), 1u);
  EXPECT_EQ(chain().answers()[0]["ids"], (Value(Array{Value("701"), Value("702")})));
  // The typed text matches a reason fetched from the peer, so its real code is sent and not "-1".
  EXPECT_EQ(chain().answers()[0].stringForKey("resultCode"), "2");
  // Rows no longer waiting are refused; the assessment flow keeps its own states.
  EXPECT_NE(errorCode(send(noReplenishmentCall("1", "100235", Array{Value("701")}, "", reasons, "x"))), 0);
  EXPECT_EQ(send(confirmAssessmentCall(Array{Value("701")}, "1", "2026-12-4"))["result"].stringValue(), "success");
  EXPECT_EQ(chain().state("701", true), 4);
  // Goods of type "1" could be answered under the earlier code, so after the switch to "11111100"
  // the same kind of call is turned down for lack of rights.
  chain().setAuth("11111100");
  EXPECT_EQ(errorCode(send(replenishmentCall("1", "100236", {"BH001"}))), 11044);
}

// Follows one appeal through lookup, submit, listing and answer. Rows 701 and 702 are appealed
// together but form a single list entry, and the assessment state of 701 goes to 3 while waiting
// and to 1 once approved.
TEST_F(ShortageChainPeerTest, AnAppealWaitsForItsApproverUntilAnswered) {
  const Value who = send(appealLookupCall("wangfa"));
  EXPECT_EQ(who["result"]["empName"].stringValue(), "王芳");
  // An unknown account still gets a dictionary, just without a name, which is the case
  // AppealPeople::set turns down.
  EXPECT_FALSE(send(appealLookupCall("nobody"))["result"].dictionary().contains("empName"));
  AppealPeople people;
  ASSERT_TRUE(people.set(AppealRole::Appellant, who["result"]));
  ASSERT_TRUE(people.set(AppealRole::Approver, send(appealLookupCall("demo"))["result"]));
  const Value sent = send(appealSubmitCall(people, Array{Value("701"), Value("702")}, "1", "到货延迟",
                                           "海尔冰箱BCD-216", "2026-12-4"));
  EXPECT_EQ(sent["result"].stringValue(), "success");
  EXPECT_EQ(chain().state("701", true), 3);
  EXPECT_EQ(chain().state("701", false), 2);  // the notices keep theirs
  Array listed = send(appealListCall())["result"]["data"].array();
  ASSERT_EQ(listed.size(), 3u);  // the two seeded ones and this one
  // The id is assigned by the peer on submit, so it has to be read from the list before the appeal
  // can be answered.
  const Value id = listed.back()["id"];
  EXPECT_EQ(listed.back()["appealModel"].stringValue(), "海尔冰箱BCD-216");
  // An appeal naming someone else is not the user's to answer.
  EXPECT_EQ(errorCode(send(appealAnswerCall(true, Array{Value("404")}))), 11044);
  EXPECT_EQ(send(appealAnswerCall(true, Array{id}))["result"].stringValue(), "success");
  EXPECT_EQ(chain().state("701", true), 1);
  // An answered appeal leaves the list, whichever way it was decided: approving one takes it from
  // 3 to 2, and refusing the two seeded ones empties it.
  EXPECT_EQ(send(appealListCall())["result"]["data"].size(), 2u);
  // The seeded ones by their numbers, refused together.
  EXPECT_EQ(send(appealAnswerCall(false, Array{Value(7), Value(9)}))["result"].stringValue(), "success");
  EXPECT_EQ(send(appealListCall())["result"]["data"].size(), 0u);
  EXPECT_EQ(chain().violations(), std::vector<std::string>{});
}

}  // namespace
}  // namespace business
