#!/bin/bash
# What CI runs after the tests: the demo (scripts/demo.sh) against programs
# already built, nothing configured or built here, then its checks. Fails when
#   - the demo's script reports an error (a line that failed, or the client
#     ended badly; the test build's sanitizers abort on a fault),
#   - the "list" after login does not show the main tabs (their chats button)
#     and the waiting messages' senders and the robots' greetings as rows,
#     the one after the search not the query in the search bar and its
#     hits, or the one after the kick and the reconnect not the rows again
#     or still the reconnect line, the one after the private-chat text not that
#     conversation as the top row (the newest), titled with the
#     colleague's name and with the private logo,
#   - the view tree of the chat with faces and links does not hold a text
#     view, a link label showing the address and the phone number, and a
#     face picture placed over it, or that of the robot's chat not its
#     answer's choices as plain linked text, or a tapped choice is not sent
#     and added to the chat's message table as the user's text row, or the
#     chat of every kind does not show its kinds' cells,
#   - the list after 王芳's chat does not show the sent text, her posted
#     answer, the back button with the unread total and the details button,
#     the one after the new group not its invitation notice, first text and
#     member count, or the group's details screen not its title and members,
#   - the files run's picker does not show the picked size, the send count
#     and a downloaded file's state, or its local files screen not the
#     downloaded files,
#   - the apps run's app list, push cards, intro screen or notification
#     settings do not show their rows, or the chat-details run's single chat
#     not its settings rows,
#   - the chat-road run does not show the pin bar over all twelve new
#     messages, a refused text's failure mark gone after its resend, a
#     refused favourite told as failed, or a private text opened by its badge,
#   - the list-road run does not show the private row under its partner's
#     name, the history's older page with no record twice while messages arrive, or a
#     schedule told on the me tab without leaving it,
#   - a screenshot (the demo's or a scripted run's) is blank (almost all its
#     pixels one colour) or two screenshots are the same picture,
#   - a scripted run that fails does not fail the demo (checked with a run
#     made to fail, against a peer of its own).
#
#   scripts/demo-ci.sh [BUILD_DIR]    (default $UVARLO_DEMO_BIN, else build/test:
#                                      the sanitizer build)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${1:-${UVARLO_DEMO_BIN:-build/test}}"
case "$BIN" in /*) ;; *) BIN="$ROOT/$BIN" ;; esac
RUN="$BIN/demo-ci-run"
# The main tabs' drawn chats button (tag 11), as the shell's list shows it.
MAIN_TABS="GXCustomButton #11"

UVARLO_DEMO_BIN="$BIN" UVARLO_DEMO_RUN="$RUN" bash "$ROOT/scripts/demo.sh"

LOG="$RUN/client.log"
if grep -q '^error: ' "$LOG"; then
  echo "demo-ci: the script reported errors:" >&2
  grep '^error: ' "$LOG" >&2
  exit 1
fi
# The output of the first COMMAND ("list" or "tree") after the script line
# MARK (a shot or a comment), up to the next command; the client's own log
# lines ("[…") left out.
shown_after() {
  awk -v mark="> $1" -v command="> $2" '$0 == mark {armed = 1; next}
    armed && $0 == command {on = 1; armed = 0; next}
    /^> / {on = 0}
    on && !/^\[/ {print}' "$LOG"
}
list_after() { shown_after "$1" list; }
# Each log and mark whose list or tree a check asserted, for the check at the
# end that every shot's content is asserted.
ASSERTED="$RUN/asserted-marks"
: >"$ASSERTED"
asserted() { printf '%s\t%s\n' "$LOG" "$1" >>"$ASSERTED"; }
# expect_list MARK WHAT TEXT...: each TEXT is in the list after MARK.
expect_list() {
  local mark=$1 what=$2 listed text
  shift 2
  asserted "$mark"
  listed=$(list_after "$mark")
  for text in "$@"; do
    # A here-string, not a pipe: grep -q leaving early would kill the writer
    # with SIGPIPE, which pipefail reports as a miss.
    if ! grep -qF -- "$text" <<<"$listed"; then
      echo "demo-ci: $what: \"$text\" is not shown; the list after "$mark" was:" >&2
      printf '%s\n' "$listed" >&2
      exit 1
    fi
  done
}
# expect_not_list MARK WHAT TEXT...: no TEXT is in the list after MARK.
# expect_shots RUN SHOT...: the scripted run RUN took each SHOT.
expect_shots() {
  local run=$1 shot
  shift
  for shot in "$@"; do
    if [ ! -s "$RUN/runs/$run/screenshots/$shot.png" ]; then
      echo "demo-ci: the $run run took no $shot.png" >&2
      exit 1
    fi
  done
}
expect_not_list() {
  local mark=$1 what=$2 listed text
  shift 2
  listed=$(list_after "$mark")
  for text in "$@"; do
    if grep -qF -- "$text" <<<"$listed"; then
      echo "demo-ci: $what: \"$text\" is still shown; the list after "$mark" was:" >&2
      printf '%s\n' "$listed" >&2
      exit 1
    fi
  done
}
# After login: the main tabs, the chats tab listing the three waiting
# messages' senders and the chat robot's and file-transfer assistant's
# greetings (added by the login chain). After the kick and the reconnect: the
# same rows, and no reconnect line any more.
RECONNECTED="# reconnected: the same rows again, no reconnect line"
expect_list "shot 04-after-login" "the screen after login" "$MAIN_TABS" 'GXCustomButton #12 "通讯录"' \
  'GXCustomButton #13 "设置"' 'GXCustomButton #14 "我的"' 'UITextField {8, 72, 359, 28}' 'UITableView {0, 108, 375, 559}'
expect_list "shot 05-conversation-list" "the conversation list" 王芳 "Emma Schulz" 张伟 刘洋 小优 文件传输助手
# The search's hits: the app 门店巡检 under 消息, and under 聊天记录 王芳's
# two hits counted and 张伟's (hit rows are 297 wide, the list's under them 247).
expect_list "shot 07-search-results" "the search" 'UISearchBar "门店"' 'UILabel #101 "消息" {10, 79' \
  '门店巡检" {68, 129' 'UILabel #101 "聊天记录" {10, 193' '2条相关的聊天记录" {68, '
# 孙丽's hit is a robot's knowledge answer: its kind, not its stored markup.
expect_list "shot 07-search-results" "the search's robot answer" 'UIView #104 "门店[百科]" {68, '
expect_not_list "shot 07-search-results" "the search's robot answer" '</args>'
SEARCH_HITS=$(list_after "shot 07-search-results" | sed -n 's/^UILabel #102 "\([^"]*\)" {68, [0-9.]*, 297, 24}$/\1/p')
for name in 王芳 张伟; do
  if ! grep -qxF "$name" <<<"$SEARCH_HITS"; then
    echo "demo-ci: the search: no hit row for $name; the hits were: $SEARCH_HITS" >&2
    exit 1
  fi
done
# The guide's first page at rest; the login screen without it, then with the
# account and the hidden password typed, then logging in; 王芳's row swiped
# open on its pin and delete keys; her chat with her texts and file row; her
# two hits under the search's count; the kicked list's reconnect line.
expect_list "shot 00-guide-first-page" "the guide's first page" 'UIImageView #100 image:1 {0, 0, 375, 667}' \
  'UIImageView #103 image:4 {1125, 0, 375, 667}' 'UIPageControl'
expect_list "shot 01-login-screen" "the login screen" 'UITextField #11 {76, 250, 259, 44}' 'UITextField #12 {' \
  'UIButton #13 "登录"' 'UILabel "版本: '
expect_not_list "shot 01-login-screen" "the login screen" 'image:1 {0, 0, 375, 667}'
expect_list "shot 02-account-and-password" "the typed account" 'UITextField #11 "demo"' 'UITextField #12 "••••••••"'
expect_list "shot 03-logging-in" "logging in" 'UILabel "正在登录..."' 'UITextField #11 "demo"'
expect_list "shot 06-swipe-menu" "the row's swipe menu" 'UIButton "置顶" {227, ' 'UIButton "删除" {301, ' \
  'UILabel #102 "王芳" {-80, '
expect_list "shot 07a-conversation" "王芳's chat" 'UILabel "王芳" {' 'UILabel #600 "周会后请把门店巡检表发我。"' \
  'UILabel #312 "门店巡检表.xlsx"' 'UILabel #316 "点击下载"' 'InputTextView #3902' 'UIButton #3914 "消息('
expect_list "shot 07b-search-hits" "王芳's search hits" 'UILabel #101 "共2条与“门店”相关的聊天记录"' \
  'UILabel #102 "王芳"' 'UIButton "消息('
if [ "$(list_after "shot 07b-search-hits" | grep -c 'UILabel #102 "王芳"')" != 2 ]; then
  echo "demo-ci: 王芳's search hits are not her two rows" >&2
  list_after "shot 07b-search-hits" >&2
  exit 1
fi
expect_list "shot 08-kicked-reconnect" "the list after the kick" 'UIButton #8104 "连接已断开，点击重新连接"' \
  'UILabel "消息(未连接)"' 'UILabel #102 "王芳"'
expect_list "$RECONNECTED" "the list after the reconnect" "$MAIN_TABS" 王芳 "Emma Schulz" 张伟
# 王芳's chat opened from the list: the sent text, her answer posted while it
# is open, the back button (tag 3914) with the unread total and the details
# button (3911); the new group: its invitation notice and first text, the
# member count in its title; its details screen.
expect_list "shot chat-single" "王芳's chat" '"你好，周会资料我下午发你"' '"好的，收到，谢谢！"' 'UIButton #3914 "消息' \
  'UIButton #3911'
# The long text typed grows the input to three lines (70 points) over the
# function keys.
expect_list "shot chat-input-three-lines" "the three-line input" \
  'InputTextView #3902 "门店周会改到周五下午四点，请各位店长提前准备本周销售数据和库存盘点表，会后统一提交。" {40, 375, 247, 70}'
expect_list "shot chat-group-new" "the new group's chat" '"你邀请王芳,陈静,赵磊加入了群聊"' '"大家好，这是新建的讨论组"' '(4)"'
expect_list "shot chat-details-group" "the group's details" '"聊天信息(4)"' 'UILabel "王芳" {' 'UILabel "李明" {' \
  'UILabel "赵磊" {' 'UILabel "陈静" {' 'UIButton #-1 ' 'UILabel "群聊名称"' 'UIButton "删除并退出"'
# ---- contacts tab checks ----
# The contacts tab: its root lists the head office and the frequent lists;
# three levels down 华北区 lists its people; the search finds 王芳 with her
# department path; a department row's swipe offers the frequent-department
# button.
expect_list "shot contacts-root" "the contacts tab's root" 总部 常用联系人 常用部门 常用群组
expect_list "shot contacts-level3" "the third level" 张伟 刘洋 吴昊
expect_list "shot contacts-search" "the contacts search" 'UILabel #101 "王芳"' 门店运营部
expect_list "shot contacts-swipe" "the department swipe" 'UIButton "设为常用部门" {255, 223, 120, 45}' \
  'UILabel "财务部" {-65, 223' 'UILabel "门店运营部" {55, 178' 'UILabel "信息技术部" {55, 268' 'UILabel "总部" {167.5, 27.5'
# ---- member picker checks ----
# The "+" menu's picker: the root with the user counted as chosen; two
# colleagues of 信息技术部 chosen stand in the bar beside him.
expect_list "shot picker-mode0" "the member picker" 'UIButton "确定(1)"' 'UILabel #102 "总部"' 'UILabel "通讯录"'
# The picker's search: 信息技术部 found and opened inside the results, Oliver
# Brandt chosen there beside the user.
expect_list "shot picker-search" "the picker's search results" 'UIButton "确定(2)"' 'UILabel #101 "Oliver Brandt"' \
  'UILabel #101 "Emma Schulz"' 'UILabel "Oliver Brandt"'
expect_list "shot picker-chosen" "the picker with two chosen" 'UIButton "确定(3)"' 'UILabel "信息技术部"' \
  'UILabel "李明"' 'UILabel "Emma Schulz"' 'UILabel "Oliver Brandt"'
if grep -qF 连接已断开 <<<"$(list_after "$RECONNECTED")"; then
  echo "demo-ci: the list still offers to reconnect after reconnecting:" >&2
  list_after "$RECONNECTED" >&2
  exit 1
fi
# ---- group chat checks ----
# The picker's confirm made the new group on the server and showed its chat:
# the default title (third, second, first name) with the member count, the
# invitation notice, and the rename button a new group's default title
# offers.
expect_list "shot group-chat-created" "the new group's chat" 'UILabel "Emma Schulz,Oliver Brandt,李明(3)"' \
  '"你邀请Oliver Brandt,Emma Schulz加入了群聊"' 'UIButton #3908 "修改群名称"'
# ---- chat details grid checks ----
# The new group's details: the three people with the add (-1) and remove
# (-2) cells inline, the title counting three; delete mode badges the two
# colleagues (never the user); a badge of a group of three gives the alert
# and no request; the grid's background ends delete mode; the add cell
# presents the member picker.
expect_list "shot details-members" "the group's member grid" '"聊天信息(3)"' 'UILabel "李明"' 'UILabel "Emma Schulz"' \
  'UILabel "Oliver Brandt"' 'UIButton #-1' 'UIButton #-2'
expect_list "shot details-members-delete" "the grid's delete mode" 'UIImageView #503 image:red_delete'
if [[ $(list_after "shot details-members-delete" | grep -cF 'UIImageView #503 image:red_delete') != 2 ]]; then
  echo "demo-ci: the grid's delete mode: not exactly two delete badges (the user gets none)" >&2
  list_after "shot details-members-delete" >&2
  exit 1
fi
expect_list "# grid: a group of three keeps its members" "the removal refused" 群组成员不能少于三人
if grep -qF 'image:red_delete' <<<"$(list_after "# grid: delete mode ended")"; then
  echo "demo-ci: the grid's background did not end delete mode" >&2
  exit 1
fi
expect_list "shot details-members-picker" "the member picker from the grid" 'UILabel #102 "总部"' 'UIButton "确定"' 'UIButton "取消"'
# ---- rename group checks ----
# The group's name row opens the rename screen on the group's title; the new
# name shows its UTF-8 length; saved, the server's answer closes the screen
# and the details and the chat show the new name.
expect_list "# rename: the screen opens on the group's title" "the rename screen" 'UILabel "修改群名称"' '/48"'
expect_list "shot rename-group" "the rename screen with the new name" '"门店周会筹备组"' 'UILabel "21/48"' '"保存"'
expect_list "# renamed: the details show the new name" "the renamed group's details" 门店周会筹备组 群聊名称
expect_list "# renamed: the chat's title follows" "the renamed group's chat" 'UILabel "门店周会筹备组(3)"' 你修改群名为
# The me tab of this build: its app grid with the add tile and the edit key.
expect_list "shot 15-me-tab" "the me tab" 'UILabel "我的" {167.5' 'UICollectionView' 'UILabel #302 "添加"' 'UIButton "编辑"'

# The private-chat text the peer sent at the end: its conversation is the
# newest row, so the top one, under the colleague's name with the private
# logo. Rows are listed as "y title logo", from each cell's frame, title
# label (#102) and logo picture (#999).
PRIVATE_MARK="shot 09-private-chat-row"
expect_list "$PRIVATE_MARK" "the private chat" 陈静
top_row=$(list_after "$PRIVATE_MARK" | awk '
  /^UITableViewCell \{/ {y = $3; sub(",", "", y); rows[y] = ""}
  /^UILabel #102 "/ {t = $0; sub(/^UILabel #102 "/, "", t); sub(/" \{.*/, "", t); title[y] = t}
  /^UIImageView #999 image:/ {l = $3; sub("image:", "", l); logo[y] = l}
  END {for (y in rows) print y, title[y], logo[y]}' | sort -n | head -1)
case "$top_row" in
  *" 陈静 "*_encrypt) ;;
  *)
    echo "demo-ci: the private chat is not the top row titled 陈静 with the private logo; the top row is: $top_row" >&2
    list_after "$PRIVATE_MARK" >&2
    exit 1
    ;;
esac

# The chats drawn by the message rendering (the view tree after each shot):
# 刘洋's texts as a text view with faces and as a link text whose label shows
# the address and the phone number as plain text with a face picture laid
# over it; the robot's answer as a link text whose label shows the three
# choices without their markup.
# expect_tree MARK WHAT AWK-CONDITION: the tree after MARK satisfies it.
expect_tree() {
  local tree
  asserted "$1"
  tree=$(shown_after "$1" tree)
  if ! printf '%s\n' "$tree" | awk "$3" ; then
    echo "demo-ci: $2; the tree after $1 was:" >&2
    printf '%s\n' "$tree" >&2
    exit 1
  fi
}
# A picture view nested inside the label whose text holds TEXT.
FACE_IN_LABEL='function indent(l) { match(l, /^ */); return RLENGTH }
  /^ *OHAttributedLabel / && index($0, text) {label = indent($0); next}
  label >= 0 && indent($0) <= label {label = -1}
  label >= 0 && /^ *[A-Za-z]*ImageView / {found = 1}
  BEGIN {label = -1} END {exit !found}'
CHAT_MARK="shot 10-chat-rendering"
expect_tree "$CHAT_MARK" "the face text is not a text view" '/^ *TextMessageView / {found = 1} END {exit !found}'
expect_tree "$CHAT_MARK" "the link text does not show the address and the number" \
  '/^ *OHAttributedLabel .*www\.example\.com.*13912345678/ {found = 1} END {exit !found}'
expect_tree "$CHAT_MARK" "no face picture is placed over the link text" "BEGIN {text = \"www.example.com\"} $FACE_IN_LABEL"
expect_tree "shot 11-robot-choices" "the robot's choices are not shown as links" \
  '/^ *OHAttributedLabel .*发薪日是哪天？个税怎么算？年假有几天？/ && !/\[link\]/ {found = 1} END {exit !found}'
# The tapped choice went to the robot (the connection logs the robot's text,
# a question under the first topic, selected when the chat opened) and
# joined the message table as the user's own plain text row (its label,
# tag 600).
if ! grep -F "robot text is" "$LOG" | grep -qF "个税怎么算？"; then
  echo "demo-ci: the tapped robot choice was not sent" >&2
  exit 1
fi
expect_tree "shot 12-robot-choice-sent" "the sent choice is not a row of the table" \
  '/^ *NormalTextMsgCell / {cell = 1} cell && /^ *UILabel .*tag=600 text="个税怎么算？"/ {found = 1} END {exit !found}'

# The chat of every kind (the peer's chatKinds) in the message table: at the
# newest rows a wiki article's card and file rows; flicked down, other kinds'
# cells (pictures, voice, videos or texts) replace them.
# Their lists: 刘洋's link text under his title; the robot's choices and its
# knowledge key; the sent choice as the user's bubble over the robot's
# answer; 孙丽's newest rows (the wiki card, a file) under the jump bar, and
# flicked down, the wiki card gone below.
expect_list "$CHAT_MARK" "刘洋's chat" 'UILabel "刘洋" {167.5' \
  'OHAttributedLabel "路线图放在 www.example.com 上了，路上有事打我电话 13912345678'
expect_list "shot 11-robot-choices" "the robot's chat" 'UILabel "小优" {167.5' \
  'OHAttributedLabel "请选择您要咨询的问题：发薪日是哪天？个税怎么算？年假有几天？' 'UIButton "知识库"'
expect_list "shot 12-robot-choice-sent" "the sent choice" 'UIImageView #204 image:bubbleSelf' \
  'UILabel #600 "个税怎么算？"' 'OHAttributedLabel "You asked: 个税怎么算？'
expect_list "shot 13-chat-kinds-newest" "孙丽's newest rows" 'UILabel #1201 "培训手册"' \
  'UILabel #312 "培训签到表.xlsx"' 'UIButton #3918 "点击跳转到第一条新消息"'
expect_list "shot 14-chat-kinds-older" "孙丽's older rows" 'UITableView {0, 64, 375, 573}' 'UIButton #3914 "消息('
expect_not_list "shot 14-chat-kinds-older" "孙丽's older rows" 'UILabel #1201 "培训手册"'
expect_tree "shot 13-chat-kinds-newest" "the newest rows of every kind are not the wiki and file cells" \
  '/^ *NewImgTxtMsgCell / {wiki = 1} /^ *NewFileMsgCell / {file = 1} END {exit !(wiki && file)}'
expect_tree "shot 14-chat-kinds-older" "the older rows of every kind are not shown by their cells" \
  '/^ *(PicMsgCell|AudioMsgCell|VideoMsgCell|FaceTextMsgCell|LinkTextMsgCell|HyperlinkCell) / {found = 1} END {exit !found}'

# The file screens' run (scripts/runs/files.uvs): the picker's send bar
# shows the picked file's size and a file downloaded from it shows the
# "view" state icon; the local files screen lists the downloaded files
# under their stored names.
FILES_LOG="$RUN/runs/files/client.log"
LOG="$FILES_LOG" expect_list "shot file-picker" "the file picker" 'UILabel "已选：47.08K"' 'UIButton "发送(1)"' \
  'UIImageView #120 image:view_file'
LOG="$FILES_LOG" expect_list "shot local-files" "the local files screen" '门店巡检表_demo7f3a01.xlsx' \
  'POS release notes_demo7f3a03.txt'
# The file assistant: the four received files, newest first, each with its
# sender and download key; editing gives the download, forward and delete
# bar; a download under way offers its pause; the expired file says so; the
# conversation filter leaves 王芳's file under its month.
LOG="$FILES_LOG" expect_list "shot file-assistant-all" "the file assistant" 'UILabel "文件助手" {147.5' \
  'UILabel #111 "POS release notes.txt" {64, 93' 'UILabel #111 "Q3销售数据.pdf" {64, 167' \
  'UILabel #111 "门店巡检表.xlsx" {64, 241' 'UILabel #111 "年会方案" {64, 315' 'UILabel #115 "来自王芳"' \
  'UIButton #116 "下载" {315, 128' 'UILabel "没有更多文件了"' 'UIButton "编辑"'
LOG="$FILES_LOG" expect_list "shot file-assistant-selection" "the file assistant's editing" \
  'UIButton #117 "下载" {0, 622' 'UIButton #118 "转发"' 'UIButton #119 "删除"' 'UIButton "取消"' \
  'UILabel #111 "Q3销售数据.pdf" {124, 167'
LOG="$FILES_LOG" expect_list "shot file-assistant-downloading" "the file downloading" 'UIButton #116 "暂停" {315, 202'
LOG="$FILES_LOG" expect_list "shot file-expired-toast" "the expired file" 'UILabel #113 "文件已过期"'
# Its toast shows for 0.7 s, which a loaded machine may spend on the shot
# before the list: the run's wait for it tells that it came.
if ! grep -qF '"文件已不在服务器上" shown after' "$FILES_LOG"; then
  echo "demo-ci: the expired file: its toast was not shown" >&2
  exit 1
fi
LOG="$FILES_LOG" expect_list "shot file-assistant-conversation" "the conversation's files" \
  'UILabel #111 "门店巡检表.xlsx" {64, 123' 'UILabel #115 "来自王芳"' 'UILabel "  20'
LOG="$FILES_LOG" expect_not_list "shot file-assistant-conversation" "the conversation's files" '"Q3销售数据.pdf"'

# The app platform's run (scripts/runs/apps.uvs): the app list's rows with
# the two pushes of 门店巡检 as its badge, those pushes as cards, the intro
# screen of the app to download with its summary, and the notification
# settings with the phone's state.
APPS_LOG="$RUN/runs/apps/client.log"
LOG="$APPS_LOG" expect_list "shot app-item-cells" "the app rows" 'UILabel #202 "门店巡检"' 'UILabel #202 "考勤"' \
  'UILabel #101 "2"'
LOG="$APPS_LOG" expect_list "shot app-push-cards" "the push cards" 'UILabel "门店巡检待处理"' 'UILabel "报销单待审批"'
LOG="$APPS_LOG" expect_list "shot app-intro" "the app intro screen" 'UIButton #103 "下载应用"' 'UILabel "内容摘要"'
LOG="$APPS_LOG" expect_list "shot notification-settings" "the notification settings" 'UILabel "已开启"' \
  'UISwitch #1' 'UISwitch #2'

# The open chat's events (scripts/runs/chat-events.uvs): the draft left in
# the input comes back at the next opening; the partner's answer joins the
# rows while a message of another chat only raises the back button's count.
EVENTS_LOG="$RUN/runs/chat-events/client.log"
LOG="$EVENTS_LOG" expect_list "shot chat-draft-back" "the draft given back" 'InputTextView #3902 "See you at the store"'
LOG="$EVENTS_LOG" expect_list "shot chat-events" "the open chat's events" 'UILabel #600 "Yes, at ten"' \
  'UILabel #600 "See you at the store"' 'UIButton #3914 "消息(7)"'

# A chat opened by name (scripts/runs/open-chat.uvs): 王芳's chat with 李明,
# his three texts (the long one whole) under his name.
LOG="$RUN/runs/open-chat/client.log" expect_list "shot open-chat" "the chat opened by name" 'UILabel "李明" {167.5' \
  'UILabel #600 "你好，周会资料我下午发你"' 'UILabel #600 "门店周会改到周五下午四点' \
  'UILabel #600 "Store checklist for Friday: count the shelves' 'InputTextView #3902'
# A single chat's details (scripts/runs/chat-details.uvs): the entrance row
# over pin to top, the common contact and clearing the records.
DETAILS_LOG="$RUN/runs/chat-details/client.log"
LOG="$DETAILS_LOG" expect_list "shot chat-details-single" "the single chat's details" 'FunctionEntranceButton "搜索"' \
  'UILabel "置顶聊天"' 'UILabel "设为常用联系人"' 'UILabel "清空聊天记录"'
# Pin to top switched on; the common contact switched off with its alert;
# the clearing's question naming 王芳; her chat with no rows left.
LOG="$DETAILS_LOG" expect_list "shot chat-details-pinned" "the pinned chat" 'UILabel "置顶聊天" {15, 277' \
  'UISwitch {309, 284, 51, 31} on'
LOG="$DETAILS_LOG" expect_list "shot chat-details-common-contact" "the common contact removed" \
  'UILabel "已将王芳移出常用联系人"' 'UIButton "确定"' 'UISwitch {309, 284, 51, 31} on'
LOG="$DETAILS_LOG" expect_not_list "shot chat-details-common-contact" "the common contact removed" \
  'UISwitch {309, 329, 51, 31} on'
LOG="$DETAILS_LOG" expect_list "shot chat-details-clear-records" "the clearing's question" \
  'UILabel "确定删除和王芳的聊天记录吗？"' 'UIButton "取消"' 'UIButton "确定"'
LOG="$DETAILS_LOG" expect_list "shot chat-details-cleared-chat" "the cleared chat" 'UILabel "王芳" {167.5' \
  'InputTextView #3902'
LOG="$DETAILS_LOG" expect_not_list "shot chat-details-cleared-chat" "the cleared chat" 'UILabel #600 ' 'UILabel #312 '
# The input (scripts/runs/chat-input.uvs): a long text grows the input
# bar, more text scrolls inside its three lines, the face key puts the face
# panel in the keyboard's place, and the sent text is the chat's row.
INPUT_LOG="$RUN/runs/chat-input/client.log"
LOG="$INPUT_LOG" expect_list "shot chat-input-lines" "the grown input" \
  'InputTextView #3902 "今天下午三点在三楼会议室讨论新版本的发布计划，请大家提前准备" {40, ' 'UILabel "李明" {167.5'
LOG="$INPUT_LOG" expect_list "shot chat-input-scrolled" "the input at its three lines" \
  'InputTextView #3902 "今天下午三点在三楼会议室讨论新版本的发布计划，请大家提前准备好各自负责部分的进展和问题清单，谢谢" {40, 375, 247, 70}'
LOG="$INPUT_LOG" expect_list "shot chat-input-faces" "the face panel" 'UIScrollView #3915 {0, 459, 375, 170}' \
  'UIPageControl #3917 {20, 636' 'UIButton #3907 "发送"' 'InputTextView #3902 "今天下午三点'
LOG="$INPUT_LOG" expect_list "shot chat-input-sent" "the sent text" 'UIImageView #204 image:bubbleSelf' \
  'UILabel #600 "今天下午三点在三楼会议室讨论新版本的发布计划，请大家提前准备好各自负责部分的进展和问题清单，谢谢"'
LOG="$INPUT_LOG" expect_not_list "shot chat-input-sent" "the emptied input" 'InputTextView #3902 "'

# Sending when the server says no (scripts/runs/chat-send.uvs): the text the
# service desk refused stays with one tip under it; the group text kept after
# the refused creation is the group's row once the group is created.
SEND_LOG="$RUN/runs/chat-send/client.log"
LOG="$SEND_LOG" expect_list "shot chat-send-refused" "the refused text" 'UILabel #600 "Are you at the store today?"' \
  '客户服务人员暂时无法提供服务'
# The group the server would not create: its alert over the local group's
# chat, the text kept in the input.
LOG="$SEND_LOG" expect_list "shot chat-group-refused" "the refused group" 'UILabel "创建群组失败"' 'UIButton "确定"' \
  'InputTextView #3902 "Store opening checklist"' 'UILabel #901 "你邀请李明,王芳加入了群聊"'
LOG="$SEND_LOG" expect_list "shot chat-group-created" "the created group's first text" \
  'UILabel #600 "Store opening checklist"'

# Pictures (scripts/runs/pictures.uvs): the photo grid, the gallery while
# its picture downloads, the video player.
PICTURES_LOG="$RUN/runs/pictures/client.log"
# ---- pictures checks ----
# The photo grid with two photos ticked, counted on the send button; the
# preview of the choice; the choice handed to the picture helper.
LOG="$PICTURES_LOG" expect_list "shot 10-photo-grid" "the photo grid" 'UILabel "相机胶卷"' 'UIButton "发送(2)"' \
  'UIButton "预览"' 'UIButton "✓"' 'UIButton "○"'
LOG="$PICTURES_LOG" expect_list "# photo grid: the choice previewed" "the preview of the choice" 'UILabel "1 / 2"' \
  'ELCImagePreView {375, 0, 375, 667}' 'UIButton "发送(2)"'
LOG="$PICTURES_LOG" expect_list "# photo grid: handed over" "the grid's choice taken" '已选择2张图片'
# The one-picture screen: the bundle's picture in its zooming view over the
# whole screen.
LOG="$PICTURES_LOG" expect_list "shot look-over-photo" "the one-picture screen" 'MWZoomingScrollView {0, 0, 375, 667}'
LOG="$PICTURES_LOG" expect_tree "shot look-over-photo" "the one-picture screen shows no picture in its zooming view" \
  '/^ *MWZoomingScrollView / {z = 1; next} z && /^ *UIImageView / {found = 1} END {exit !found}'
# The gallery: three pages of file-server pictures, the first downloading,
# its progress standing where the peer held the answer back.
LOG="$PICTURES_LOG" expect_list "# gallery: the first picture downloading" "the gallery downloading" \
  'UILabel "1 / 3"' 'UILabel "正在下载58.59K/323.80K"' 'FGalleryPhotoView {750, 0, 375, 667}'
# The video helper: the camera's clip kept by the album and remembered, played
# full screen on its player layer, then on the video message player.
LOG="$PICTURES_LOG" expect_list "# video: the clip remembered" "the remembered clip" 'UILabel "已保存 capture-1.mp4"' \
  'UIButton "播放视频"'
LOG="$PICTURES_LOG" expect_list "shot 12-video-player" "the video player's bar" 'UIButton "返回" {6, 22, 70, 40}'
LOG="$PICTURES_LOG" expect_tree "shot 12-video-player" "the video player shows no full-screen player layer" \
  'index($0, "AVPlayerLayer {0, 0, 375, 667}") {found = 1} END {exit !found}'
if ! LOG="$PICTURES_LOG" shown_after "# video: the player" tree | grep -qF 'AVPlayerLayer {0, 0, 375, 667}'; then
  echo "demo-ci: the video player shows no full-screen player layer" >&2
  exit 1
fi
if ! LOG="$PICTURES_LOG" shown_after "# video: the message player" tree | grep -qF 'text="视频"'; then
  echo "demo-ci: the video message player is not shown" >&2
  exit 1
fi
# The picture helper (scripts/runs/picture-helper.uvs): its sheet, the
# camera's picture taken, uploaded to the peer's file server and fetched back
# by token; its web preview opened at the address named in another case.
HELPER_LOG="$RUN/runs/picture-helper/client.log"
LOG="$HELPER_LOG" expect_list "# picture helper: the sheet" "the picture sheet" '"拍照"' '"从手机相册选择"'
LOG="$HELPER_LOG" expect_list "# picture helper: the photo taken" "the camera's picture" '已选择1张图片'
LOG="$HELPER_LOG" expect_list "# picture helper: uploaded" "the upload" '已上传1张图片'
LOG="$HELPER_LOG" expect_list "# picture helper: downloaded" "the download by token" '下载1个,成功1个,保存路径为'
LOG="$HELPER_LOG" expect_list "# picture helper: the web preview" "the web preview" 'UILabel "2 / 2"' \
  'FGalleryPhotoView {0, 0, 375, 667}'

# Voice and locations (scripts/runs/media.uvs): the record test screen, the
# location picker, the location viewer's route and the sent location's cell.
MEDIA_LOG="$RUN/runs/media/client.log"
# ---- media checks ----
# The record test screen counting a running recording; the clip played to its
# end and uploaded (the file server gave it a token).
# The recording goes on while the shot is taken: its seconds as the list
# comes, two when the run's wait saw them.
LOG="$MEDIA_LOG" expect_list "shot 13-record-test" "the record test screen" 'UILabel "录音持续时间:' \
  'UIButton "startRecord"' 'UIButton "uploadVoice"'
if ! grep -qF '"录音持续时间:2" shown after' "$MEDIA_LOG"; then
  echo "demo-ci: the record test screen: the recording did not reach two seconds" >&2
  exit 1
fi
LOG="$MEDIA_LOG" expect_list "# record test: the clip played to its end" "the played clip" 'UILabel "停止播放录音"'
if ! grep -qF "uploadFinish voice clip uploaded" "$MEDIA_LOG"; then
  echo "demo-ci: the record test's clip was not uploaded" >&2
  exit 1
fi
# The clip is the demo speech the phone's microphone hears, encoded while it
# grew: its AMR frames are those of the speech fixture (the same speech
# encoded once, the same way) from the start, and there is one for every
# whole 20 ms the recorder wrote (its samples begin at 4096, after the filler
# chunk), the last tenth after the stop included.
RECORDERS="$RUN/runs/media/home/Library/Caches/Recorders"
SPEECH_AMR="$ROOT/platform/media/tests/fixtures/voice.amr"
clips=("$RECORDERS"/*.amr)
if [ ${#clips[@]} -ne 1 ] || [ ! -f "${clips[0]}" ] || [ ! -f "${clips[0]%.amr}.wav" ]; then
  echo "demo-ci: the record test left no one WAV and AMR clip in $RECORDERS" >&2
  exit 1
fi
amr_size=$(stat -c %s "${clips[0]}")
wav_size=$(stat -c %s "${clips[0]%.amr}.wav")
if [ "$amr_size" -lt $((6 + 20 * 75)) ] || [ $(((amr_size - 6) / 20)) -ne $(((wav_size - 4096) / 320)) ]; then
  echo "demo-ci: the record test's AMR ($amr_size bytes) does not hold every whole frame of its WAV" \
    "($wav_size bytes) or not the 1.5 s counted" >&2
  exit 1
fi
speech_size=$(stat -c %s "$SPEECH_AMR")
if ! cmp -s -n $((amr_size < speech_size ? amr_size : speech_size)) "${clips[0]}" "$SPEECH_AMR"; then
  echo "demo-ci: the record test's clip is not the demo speech" >&2
  exit 1
fi
# The location picker listing the demo map's places around the phone's
# position; the chosen place sent into 王芳's chat, its row showing the map
# snapshot (read sealed through the encrypted file store) and the address after two blanks.
LOG="$MEDIA_LOG" expect_list "shot 14-location-picker" "the location picker" 'UILabel "位置"' 'UIButton "发送"' \
  'UITableView #102' 'UILabel "天安门"' 'UILabel "人民大会堂"' 'UILabel "北京市西城区西长安街"'
LOG="$MEDIA_LOG" expect_list "shot location-cell" "the sent location's row" \
  'IrregularView #1100 {' 'UILabel #1101 "  人民大会堂-北京市西城区西长安街"'
# The sent location opened from its row: the building name and the address
# split at the first "-", the route drawn from the phone's position; the web
# bridge's map.
LOG="$MEDIA_LOG" expect_list "# location viewer: the place and the route" "the location viewer" \
  'UILabel "人民大会堂"' 'UILabel "北京市西城区西长安街"' 'UIButton "导航"' 'UIButton "º º º"'
if ! grep -qF "receiveMapViewController route of" "$MEDIA_LOG"; then
  echo "demo-ci: the location viewer drew no route" >&2
  exit 1
fi
# The bridge's map has its own-position key where the viewer has 导航, and
# no place or route of the viewer.
LOG="$MEDIA_LOG" expect_list "# location viewer: the bridge's map" "the web bridge's map" 'UILabel "位置" {167.5, 27.5' \
  'UIButton {320, 612, 45, 45}' 'UIButton "返回" {6, 22, 70, 40}'
LOG="$MEDIA_LOG" expect_not_list "# location viewer: the bridge's map" "the web bridge's map" 'UIButton "导航"' \
  'UILabel "人民大会堂"' 'UIButton "º º º"'

# The directory (scripts/runs/directory.uvs): the organisation tree with a
# department open, a colleague's card, the advanced search, the frequent lists.
DIRECTORY_LOG="$RUN/runs/directory/client.log"
# ---- tree checks ----
# The tree with the head office and its store operations department open,
# the department moved to the top: its people, its region one level deeper
# (closed), then its closed sibling departments.
LOG="$DIRECTORY_LOG" expect_list "shot 16-org-tree" "the organisation tree" \
  'UIImageView #101 image:arrow_down {20, 120.5, 12, 12}' 'UILabel #102 "门店运营部" {42, 104, 270, 45}' \
  'UILabel #101 "孙丽"' 'UILabel #101 "王芳"' 'UILabel #101 "Sofia Rossi"' 'UILabel #102 "华北区" {52, 329, 260, 45}' \
  'UILabel #102 "财务部"' 'UILabel #102 "信息技术部"'
# ---- person card checks ----
# 孙丽's card reached from the tree: her name and code in the header, her
# department from the store, the contact rows filled from the peer's details
# answer, and the two bottom buttons.
LOG="$DIRECTORY_LOG" expect_list "shot 17-person-card" "the person card" 'UILabel "详细资料"' \
  'UILabel #103 "孙丽"' 'UILabel "sunli"' 'UILabel #2 "总部/门店运营部"' 'UILabel #1 "电话"' 'UILabel #1 "手机"' \
  'UILabel #1 "邮箱"' 'UILabel #2 "门店运营专员"' 'UILabel #2 "010-88012009"' 'UILabel #2 "13910012009"' \
  'UILabel #2 "sunli@example.com"' 'UIButton "发消息"' 'UIButton "存到通讯录"'
# Her save to contacts: the second tap's new contact, prefilled.
LOG="$DIRECTORY_LOG" expect_list "# new contact: 孙丽 prefilled" "the new contact" 'UILabel "Last  孙丽"' \
  'UILabel "Company  sunli"' 'UILabel "Department  总部/门店运营部"' 'UILabel "手机  13910012009"'
# ---- advanced search checks ----
# The advanced search shows its conditions (rank, business, the northern
# area) over the search's head office with its five people; opened down to
# store operations, 孙丽 ticked: her avatar in the strip, the confirm button
# counting one.
LOG="$DIRECTORY_LOG" expect_list "shot 18-advanced-search" "the advanced search" 'UILabel "级别"' \
  'UILabel "专员 Staff"' 'UILabel "零售 Retail,技术 Engineering"' 'UILabel "中国 China/华北 North China/北京 Beijing"' 'UILabel "总部"' \
  'UILabel "5"' 'UIButton "确定" {315, 586.5, 50, 30} disabled'
LOG="$DIRECTORY_LOG" expect_list "# advanced search: 孙丽 ticked" "the advanced search's choice" \
  'UILabel "门店运营部"' 'UILabel "华北区"' 'UILabel "孙丽" {275, 612, 30, 9}' 'UIButton "确定(1)" {315, 586.5, 50, 30}'
# ---- frequent lists checks ----
# The frequent contacts from the login's sync in two sections ("e", "w"); the
# frequent departments with store operations open (its people, then its
# region), then IT gone after the peer agreed to its removal; the empty
# frequent groups and virtual groups showing their hints.
LOG="$DIRECTORY_LOG" expect_list "shot 19-frequent-contacts" "the frequent contacts" 'UILabel "常用联系人"' \
  'UILabel #1 "e"' 'UILabel #1 "w"' 'UILabel #101 "Emma Schulz"' 'UILabel #101 "王芳"' 'UIButton #9101'
LOG="$DIRECTORY_LOG" expect_list "# frequent departments: store operations open" "the open frequent department" \
  'UILabel #102 "门店运营部"' 'UILabel #101 "孙丽"' 'UILabel #101 "王芳"' 'UILabel #102 "华北区"' 'UILabel #102 "信息技术部"'
LOG="$DIRECTORY_LOG" expect_list "# frequent departments: IT removed" "the frequent departments after the removal" \
  'UILabel #102 "门店运营部"'
if grep -qF '"信息技术部"' <<<"$(LOG="$DIRECTORY_LOG" list_after "# frequent departments: IT removed")"; then
  echo "demo-ci: the removed frequent department is still listed" >&2
  exit 1
fi
LOG="$DIRECTORY_LOG" expect_list "# frequent groups: none" "the frequent groups" 'UILabel "常用群组"' 'UILabel "还没有常用群组'
LOG="$DIRECTORY_LOG" expect_list "# virtual groups: none" "the virtual groups" 'UILabel "联系人分组"' \
  'UILabel "请在通讯录中选择添加常用联系人"'

# Web apps and mail (scripts/runs/web.uvs): the web-app screen and its bridge,
# the plain web page, the mail account and the web mail.
WEB_LOG="$RUN/runs/web/client.log"
# ---- web app checks ----
# The web-app screen on app 203's page (titled by the page), the failed load
# offering the refresh (tapped: loaded and failed once more), the plain web
# page titled by app 200's page with the browser button and its sheet.
LOG="$WEB_LOG" expect_list "shot web-app" "the web-app screen" 'UILabel "Bridge test" {134, 27.5' \
  'UIButton "返回" {6, 22, 70, 40}' 'UIWebView #101 "Bridge test' 'Client handlers: scanQRCode selectContacts createConv' \
  'Scan Colleague Pictures Files Call'
LOG="$WEB_LOG" expect_not_list "shot web-app" "the web-app screen" '暂无数据，点击刷新'
LOG="$WEB_LOG" expect_list "shot web-app-failure" "the failed web app" 'UIButton "暂无数据，点击刷新"'
if [ "$(grep -c 'AgentListViewController::didFailLoad' "$WEB_LOG")" -lt 2 ]; then
  echo "demo-ci: the web app's refresh did not load the page again" >&2
  exit 1
fi
LOG="$WEB_LOG" expect_list "shot web-page" "the plain web page" 'UILabel "门店巡检"' 'UIButton {325, 20, 46, 44}'
LOG="$WEB_LOG" expect_list "# web page: the browser sheet" "the browser sheet" '"在浏览器中打开"' '"取消"'
# ---- bridge checks ----
# App 204's test page called three handlers itself once its bridge was
# ready: the device id and the login token went back to its handlers, and
# its setRealTitle became the screen's title.
LOG="$WEB_LOG" expect_list "shot bridge-test" "the bridge test page" 'UILabel "接口自检" {147.5, 27.5' \
  'UIButton "返回" {6, 22, 70, 40}' 'UIWebView #101 "Bridge test' 'script userInfo:' 'handler phone_modelHandler: ' \
  'handler getOATokenHandler: (26 characters)'
LOG="$WEB_LOG" expect_not_list "shot bridge-test" "the bridge test page" '暂无数据，点击刷新' 'UILabel "Bridge test"'
for answer in 'bridge: send phone_modelHandler' 'bridge: send getOATokenHandler'; do
  if ! grep -qF -- "$answer" "$WEB_LOG"; then
    echo "demo-ci: the bridge test page got no answer (\"$answer\" is not in the web run's log)" >&2
    exit 1
  fi
done
# ---- mail checks ----
# The account screen filled in (the password in its secure field), the
# service's acceptance, the first poll's mail reminder on the app-message
# row, and the warning overlay once the service refuses the account.
LOG="$WEB_LOG" expect_list "shot mail-account" "the mail account screen" 'UILabel "编辑邮箱信息"' \
  'UITextField #321 "demo@vesk.example"' 'UITextField #322' 'UIButton #323 "提交"'
LOG="$WEB_LOG" expect_list "# mail: activated" "the mail activation" 'UILabel "激活成功"'
LOG="$WEB_LOG" expect_list "# mail: the first poll's reminder" "the mail reminder" 'UILabel #102 "应用消息"'
# The activation's placeholder is read: only the poll's reminder of the one
# waiting mail puts the unread count 1 on that row (the line above its title).
MAIL_ROW=$(grep -B1 -F 'UILabel #102 "应用消息"' <<<"$(LOG="$WEB_LOG" list_after "# mail: the first poll's reminder")" || true)
if ! grep -qF 'UILabel #101 "1"' <<<"$MAIL_ROW"; then
  echo "demo-ci: the app-message row shows no unread mail reminder after the first poll" >&2
  exit 1
fi
LOG="$WEB_LOG" expect_list "shot mail-warning" "the mail warning" 'UILabel "邮箱提醒"' 'UIButton #311 "立即更新"' \
  'UIButton #312 "稍后提醒"'
LOG="$WEB_LOG" expect_list "# mail: the activation offer" "the mail activation offer" 'UILabel "邮件收取服务"' \
  'UIButton #301 "立即激活"'
LOG="$WEB_LOG" expect_list "# mail: the account screen presented" "the presented mail account screen" \
  'UIButton "取消"' 'UITextField #321 "demo@vesk.example"'
# ---- web mail checks ----
# The web mail signed in with the activated account (the form filled and
# submitted once) and shows the mailbox; the text attachment in the page
# view, the photo in the zooming viewer.
LOG="$WEB_LOG" expect_list "shot web-mail" "the web mail" 'UILabel "收件箱 - Outlook Web App" {68, 27.5' \
  'UINavigationButton "消息" {8, 27, 52, 30}' "$MAIN_TABS" 'UIWebView "收件箱' \
  '门店巡检周报已提交 IT服务台 <it-service@vesk.example>' '华东区门店周报已更新 IT服务台 <it-service@vesk.example>' \
  '门店巡检说明.TXT' '门店照片.JPG'
if [ "$(grep -c 'fillLoginForm str is submitted' "$WEB_LOG")" != 1 ]; then
  echo "demo-ci: the web mail's login form was not submitted exactly once" >&2
  exit 1
fi
LOG="$WEB_LOG" expect_tree "shot attachment-text" "the text attachment is not shown in a page view" \
  '/^ *UIWebView / && !/hidden/ {found = 1} END {exit !found}'
LOG="$WEB_LOG" expect_list "shot attachment-text" "the text attachment" 'UIButton "返回" {6, 22, 70, 40}' \
  'UILabel "消息" {167.5, 27.5' 'UIWebView "门店巡检说明' '1. 每周一上午检查收银台与货架。' '2. 发现问题当天拍照上传。'
LOG="$WEB_LOG" expect_not_list "shot attachment-text" "the text attachment" 'UIScrollView {0, 64, 375, 603}'
# The photo fills its zooming viewer under the bar.
LOG="$WEB_LOG" expect_tree "shot attachment-picture" "the photo attachment is not in the zooming viewer" \
  'previous ~ /^ *UIScrollView \{0, 0, 375, 603\}/ && /^ *UIImageView \{0, 0, 375, 603\}/ {found = 1} {previous = $0}
  END {exit !found}'
LOG="$WEB_LOG" expect_list "shot attachment-picture" "the photo attachment" 'UIScrollView {0, 64, 375, 603}' \
  'UIButton "返回" {6, 22, 70, 40}'
MAIL_PAGE_MARK="# The client builds' mail page on the web mail's login page"
LOG="$WEB_LOG" expect_list "$MAIL_PAGE_MARK" "the client builds' mail page under its page's title" \
  'UILabel "Outlook Web App"'
LOG="$WEB_LOG" expect_tree "$MAIL_PAGE_MARK" "the client builds' mail page does not show the web mail" \
  '/^ *UIWebView / && !/hidden/ {found = 1} END {exit !found}'

# The member picker's other modes (scripts/runs/pickers.uvs).
PICKERS_LOG="$RUN/runs/pickers/client.log"
# ---- picker modes checks ----
# Mode 1 and 2 show their levels with nothing chosen; mode 3 and 8 open with
# the given people chosen; mode 4 counts one colleague, mode 11 the user and
# the colleague who replaced the first; mode 5 lists the frequent contacts;
# mode 6 the departments.
LOG="$PICKERS_LOG" expect_list "shot picker-mode1" "mode 1" 'UILabel "门店运营部"' 'UIButton "确定" {' 'UILabel #101 "王芳"'
LOG="$PICKERS_LOG" expect_list "shot picker-mode2" "mode 2" 'UILabel "财务部"' 'UILabel #101 "陈静"'
LOG="$PICKERS_LOG" expect_list "shot picker-mode3" "mode 3" 'UIButton "确定(2)"' 'UILabel "王芳"' 'UILabel "陈静"'
LOG="$PICKERS_LOG" expect_list "shot picker-mode4" "mode 4" 'UIButton "确定(1)"' 'UILabel "Emma Schulz"'
LOG="$PICKERS_LOG" expect_list "shot picker-mode5" "mode 5" 'UILabel #101 "王芳"' 'UILabel #101 "Emma Schulz"'
# Mode 6's boxes stand after the strip on every row, where a tap reaches them.
LOG="$PICKERS_LOG" expect_list "shot picker-mode6" "mode 6" 'UILabel #102 "门店运营部"' 'UILabel #102 "财务部"' \
  'UIButton #201 "0" {55, 110.5, 40, 40}' 'UIButton #201 "1" {55, 155.5, 40, 40}' 'UIButton #201 "2" {55, 200.5, 40, 40}'
if grep -qF 'UIButton "确定" {305, 609.5, 60, 35} disabled' <<<"$(LOG="$PICKERS_LOG" list_after "shot picker-mode6")"; then
  echo "demo-ci: mode 6's confirm button stays disabled with a department ticked" >&2
  exit 1
fi
LOG="$PICKERS_LOG" expect_list "shot picker-mode8" "mode 8" 'UIButton "确定(2)"' 'UILabel "王芳"' 'UILabel "Emma Schulz"'
LOG="$PICKERS_LOG" expect_list "shot picker-mode11" "mode 11" 'UIButton "确定(2)"' 'UILabel "李明"' 'UILabel "张伟"'
if grep -qF 'UILabel "王芳" {' <<<"$(LOG="$PICKERS_LOG" list_after "shot picker-mode11")"; then
  echo "demo-ci: mode 11's single choice kept the first colleague beside the second" >&2
  exit 1
fi
# ---- forward to new chat checks ----
# The forward targets: "new chat" and the recent chats; on mobile data the
# send alert names the chosen file's size; the member picker's choice gets
# the send alert with the colleague's name, and once confirmed her chat
# shows the forwarded file.
LOG="$PICKERS_LOG" expect_list "shot forward-targets" "the forward targets" 'UILabel "转发"' 创建新聊天 最近聊天 王芳
LOG="$PICKERS_LOG" expect_list "shot forward-alert-mobile" "the send alert on mobile data" 确定发送给：王芳 182.03K
LOG="$PICKERS_LOG" expect_list "# forward: the send alert names the colleague" "the new chat's send alert" 确定发送给 陈静
LOG="$PICKERS_LOG" expect_list "# forwarded: her chat shows the file" "the forwarded file in her chat" 'UILabel "陈静"' \
  'UILabel #312 "Q3销售数据.pdf"' 'UILabel #316 "已发送"'

# ---- choosers checks ----
# The rank chooser's header and ranks with its confirm button; the zone
# screen with China, North China and its two cities; a province before a
# country alerts; the search on the chosen ranks, business and area finds
# four people under the head office (王芳, 孙丽, 刘洋, 吴昊).
LOG="$PICKERS_LOG" expect_list "shot chooser-rank" "the rank chooser" 'UILabel "级别"' 'UILabel "专员 Staff"' \
  'UILabel "主管 Lead"' 'UILabel "经理 Manager"' 'UIButton "确定" {321, 20, 54, 44}'
LOG="$PICKERS_LOG" expect_list "# zone: a province before a country" "the zone screen's order" 请先选择国家
LOG="$PICKERS_LOG" expect_list "shot chooser-zone" "the zone screen" 'UILabel "国家"' 'UILabel "中国 China"' \
  'UILabel "华北 North China"' 'UILabel "北京 Beijing,天津 Tianjin"'
LOG="$PICKERS_LOG" expect_list "# choosers: the search on the chosen conditions" "the chosen conditions' search" \
  'UILabel "专员 Staff,经理 Manager"' 'UILabel "零售 Retail"' 'UILabel "中国 China/华北 North China/北京 Beijing,天津 Tianjin"' \
  'UILabel "总部"' 'UILabel "4"'
# ---- special picker checks ----
# The special picker from the organisation tree's add button: 门店运营部
# open in place under 总部 with its people, 华北区 one level deeper, 财务部
# after it; the filter page on the rank 经理 Manager: 总部 (3) open on 周强
# (the user) and its two departments, its box ticking the two others into
# the strip, never the user; from the frequent contacts: the recent section
# above the organisation.
LOG="$PICKERS_LOG" expect_list "shot special-picker-tree" "the special picker's tree" 'UILabel "选择联系人"' \
  'UILabel "组织架构"' 'UILabel #102 "门店运营部" {42,' 'UILabel #101 "孙丽"' 'UILabel #102 "华北区" {52,' \
  'UILabel #102 "财务部" {42,' 'UIButton "筛选"'
LOG="$PICKERS_LOG" expect_list "shot special-picker-filter" "the special picker's filter page" 'UILabel "筛选结果"' \
  'UILabel "总部"' 'UILabel "3" {210, 127' 'UILabel #101 "周强"' 'UILabel "门店运营部"' 'UILabel "财务部"' \
  'UIButton "确定(2)"' 'UILabel "王芳"' 'UILabel "陈静"'
if grep -qF 'UILabel "周强" {' <<<"$(LOG="$PICKERS_LOG" list_after "shot special-picker-filter")"; then
  echo "demo-ci: the special picker's filter box put the user into the strip" >&2
  exit 1
fi
LOG="$PICKERS_LOG" expect_list "# special picker: mode 5 from the frequent contacts" "the special picker from the frequent contacts" \
  'UILabel "选择联系人"' 'UILabel "最近聊天"' 'UILabel "最近讨论组"' 'UILabel "最近联系人"' 'UILabel "组织架构"'
# ---- special picker modes checks ----
# The chosen-members list opened on 门店运营部, scrolled to its top: it
# counts two, with 王芳 and 华北区 under it and its siblings after. Mode 2
# hands 赵磊 to the caller's list, mode 3 the two chosen and the user last to
# the page; mode 4 opens Emma Schulz's chat; mode 7 asks about 王芳 and her
# chat shows the file sent; mode 1's member grid holds 陈静 beside 王芳 and
# the user.
LOG="$PICKERS_LOG" expect_list "shot chosen-members" "the chosen-members list" 'UILabel "已选择的联系人(4)"' \
  'UILabel "门店运营部" {52, 64,' 'UILabel #301 "2"' 'UILabel "王芳"' 'UILabel "华北区"' 'UILabel "财务部"' \
  'UILabel "信息技术部"'
LOG="$PICKERS_LOG" expect_list "# special picker mode 2: 赵磊 ticked" "special picker mode 2" 'UIButton "确定(1)"' \
  'UILabel "赵磊"'
LOG="$PICKERS_LOG" expect_list "# special picker mode 3: 王芳 and 陈静 chosen" "special picker mode 3" 'UIButton "确定(2)"'
for line in "addButtonPressed no caller's list takes 2006" \
  'addButtonPressed js_choose_NOTIFICATION 2002,2005,2001 (no page opened the picker)'; do
  if ! grep -qF -- "$line" "$PICKERS_LOG"; then
    echo "demo-ci: the special picker did not log \"$line\"" >&2
    exit 1
  fi
done
LOG="$PICKERS_LOG" expect_list "# special picker mode 4: her chat" "special picker mode 4" 'UILabel "Emma Schulz"'
LOG="$PICKERS_LOG" expect_list "# special picker mode 7: the send question names 王芳" "special picker mode 7" \
  确定发送给 王芳
LOG="$PICKERS_LOG" expect_list "# special picker mode 7: the file sent in her chat" "special picker mode 7's forward" \
  'UILabel "王芳"' 'UILabel #316 "已发送"'
LOG="$PICKERS_LOG" expect_list "# special picker mode 1: 陈静 in the member grid" "special picker mode 1" \
  'UILabel "聊天信息(3)"' 'UILabel "陈静"' 'UILabel "王芳"' 'UILabel "李明"'

# ---- mass picker checks ----
# The mass picker with 财务部 ticked by its box (陈静 and 赵磊 chosen with
# it), 王芳 and 孙丽 tapped: four on the confirm button; the filter page on
# the rank 经理 Manager keeps the four; the mass chat opens for the
# department and the two people (three recipients, four people).
LOG="$PICKERS_LOG" expect_list "shot mass-picker" "the mass picker" 'UILabel "选择联系人"' 'UILabel " 组织架构"' \
  'UILabel #102 "财务部"' 'UIButton "确定(4)"' 'UILabel "赵磊"' 'UILabel "陈静"' 'UILabel "王芳"' 'UILabel "孙丽"'
LOG="$PICKERS_LOG" expect_list "shot mass-picker-filter" "the mass picker's filter page" 'UILabel "筛选"' \
  'UILabel "通讯录"' 'UILabel " 筛选结果"' 'UILabel "总部"' 'UIButton "确定(4)"'
LOG="$PICKERS_LOG" expect_list "# mass picker: the mass chat for 财务部 and the two people" "the mass chat" \
  'UILabel "一呼万应"' 'UILabel #901 "你将向4人发送一呼万应消息"'
if ! grep -qF 'gotoMassTalkSession members 3 total 4' "$PICKERS_LOG"; then
  echo "demo-ci: the mass picker did not send 财务部 and the two people, four in all" >&2
  exit 1
fi
# ---- frequent-contact picker checks ----
# The frequent-contact picker with 赵磊 ticked; saved, the store adds him
# once the peer takes the change.
LOG="$PICKERS_LOG" expect_list "shot add-common-contacts" "the frequent-contact picker" 'UILabel "添加常用联系人"' \
  'UILabel " 组织架构"' 'UIButton "确定(1)"' 'UILabel "赵磊"'
if ! grep -qF '增加常用联系人 1' "$PICKERS_LOG"; then
  echo "demo-ci: the frequent-contact picker's save was not stored" >&2
  exit 1
fi
# ---- frequent-department picker checks ----
# The picker under 总部: the frequent 门店运营部 and 信息技术部 without a box,
# 财务部 ticked; confirmed, the list holds 财务部 beside the two.
LOG="$PICKERS_LOG" expect_list "shot add-common-dept" "the frequent-department picker" 'UILabel "选择常用部门"' \
  'UILabel "组织架构"' 'UILabel #102 "门店运营部"' 'UILabel #102 "财务部"' 'UILabel #102 "信息技术部"' 'UIButton "确定"'
LOG="$PICKERS_LOG" expect_list "# frequent departments: four after the confirm" "the frequent departments after the confirm" \
  'UILabel "常用部门"' 'UILabel #102 "财务部"' 'UILabel #102 "门店运营部"'
# ---- older picker checks ----
# The older picker with 王芳 and 孙丽 chosen under 门店运营部; confirmed, the
# chat of the three shows.
LOG="$PICKERS_LOG" expect_list "shot older-picker" "the older picker" 'UILabel "选择联系人"' 'UILabel "门店运营部"' \
  'UILabel "王芳"' 'UILabel "孙丽"' 'UIButton "确定(2)"'
LOG="$PICKERS_LOG" expect_list "# older picker: the chat of the three" "the older picker's chat" 'UIScrollView #3915'
# ---- fixed groups checks ----
# The fixed-group list holds the organisation's 全体员工, whose chat opens.
LOG="$PICKERS_LOG" expect_list "shot fixed-groups" "the fixed-group list" 'UILabel "我的优瓦络群组" {117.5, 27.5' \
  'UILabel #102 "全体员工" {68, 64, 307, 60}' 'UIImageView #101 image:Group_ios {10, 70' 'UIButton #9100 "我的"'
LOG="$PICKERS_LOG" expect_list "# fixed groups: the group's chat on the chats tab" "the fixed group's chat" 'UILabel "全体员工(6)"' 'UILabel "消息('

# Receipts and the robot (scripts/runs/receipts-robot.uvs).
RECEIPTS_LOG="$RUN/runs/receipts-robot/client.log"
# ---- receipts checks ----
# The group's read confirmations, newest first: the first confirmed by all
# four recipients shows read, the others how many have not confirmed.
LOG="$RECEIPTS_LOG" expect_list "shot receipt-list" "the read-confirmation list" 'UILabel "回执消息"' \
  'UILabel "下周一例会改到十点"' 'UILabel "3人未确认"' 'UILabel "本周销售数据已上传，请查收"' \
  'UILabel "周五前请提交门店巡检表"' 'UILabel "已读"'
# The second message's recipients: three have not read it, 王芳 has.
LOG="$RECEIPTS_LOG" expect_list "shot receipt-overview" "the recipient overview" 'UILabel "接收人列表"' \
  'UILabel "未读(3)"' 'UILabel "已读(1)"' 'UILabel "王芳"' 'UILabel "张伟"' 'UILabel "孙丽"'
# The newest message's statistics: 张伟 read it, three have not.
LOG="$RECEIPTS_LOG" expect_list "shot read-stats" "the read statistics" 'UILabel "确认统计"' \
  'UILabel "已读(1)"' 'UILabel "未读(3)"' 'UILabel #101 "张伟"'
# ---- robot checks ----
# The robot's chat: its topics hang behind the right button; the picture
# (fetched: the photo's 160 × 120), music and video answers show; on
# Wi-Fi the music is asked for first; its player shows the song's 2:05 and
# counts the elapsed time.
LOG="$RECEIPTS_LOG" expect_list "shot robot-topics" "the robot's topics" 'UIButton "全部"' 'UIButton "薪资"'
LOG="$RECEIPTS_LOG" expect_list "shot robot-answers" "the robot's answers" 'IrregularView #400' ', 160, 120}' \
  'UILabel #312 "song.wav"' 'UILabel #314 "0.96M"' 'UILabel #312 "clip.mp4"'
LOG="$RECEIPTS_LOG" expect_list "shot robot-music-prompt" "the music's download question" \
  'UILabel "确定下载文件【song.wav(0.96M)】?"' 'UIButton "确定"'
# The clip plays on while the shot is taken: its position as the list comes
# (past the two seconds the run waited for).
LOG="$RECEIPTS_LOG" expect_list "shot audio-player" "the audio player" 'UILabel "2:05"' 'UILabel "0:' \
  'UIButton #6101'
LOG="$RECEIPTS_LOG" expect_not_list "shot audio-player" "the audio player" 'UILabel "0:00"' 'UILabel "0:01"'

# Favourites and service accounts (scripts/runs/favourites.uvs).
FAVOURITES_LOG="$RUN/runs/favourites/client.log"
# ---- favourites checks ----
# The list, newest first: the long message, the two spreadsheets, the video,
# the voice; the long message's detail with its text from the file server;
# the voice's duration; the spreadsheet the server does not hold falls back to
# its title and size in the viewer; editing marks the two rows chosen; the file
# filter under the type button.
LOG="$FAVOURITES_LOG" expect_list "shot favourites-list" "the favourites list" 'UILabel #526 "年度预算.xlsx"' \
  'UILabel #527 "2.00K"' 'UILabel #526 "门店巡检表.xlsx"' 'UILabel #205 "[语音]"' 'UILabel #104 "Emma Schulz"'
LOG="$FAVOURITES_LOG" expect_list "shot favourite-detail-long" "the long message's detail" 'UILabel "详情"' \
  'UILabel "POS 3.2 for the north region stores: faster checkout, offline receipts.' 'UILabel "来自: 个人"'
LOG="$FAVOURITES_LOG" expect_list "shot favourite-detail-voice" "the voice's detail" 'UILabel "详情"' \
  'UILabel "张伟" {70, 70' 'UIButton {20, 157, 120, 36}' "UILabel \"6''\" {67, 153" 'UILabel "来自: 个人" {120, 199'
# The other details under their collector: the spreadsheet's box with its
# name and size; the video, not on this phone, with no player (the origin
# right under the header); the picture at the screen's width; the text.
LOG="$FAVOURITES_LOG" expect_list "shot favourite-detail-file" "the file's detail" 'UILabel "详情"' \
  'UILabel "张伟" {70, 70' 'UILabel "年度预算.xlsx" {78, 151' 'UILabel "2.00K" {78, 171' 'UILabel "收藏于 '
LOG="$FAVOURITES_LOG" expect_list "shot favourite-detail-video" "the video's detail" 'UILabel "详情"' \
  'UILabel "王芳" {70, 70' 'UILabel "来自: 个人" {120, 144'
LOG="$FAVOURITES_LOG" expect_list "shot favourite-detail-picture" "the picture's detail" 'UILabel "详情"' \
  'UILabel "王芳" {70, 70' 'UIImageView {20, 155, 335, 251}' 'UILabel "收藏于 '
LOG="$FAVOURITES_LOG" expect_list "shot favourite-detail-text" "the text's detail" 'UILabel "详情"' \
  'UILabel "张伟" {70, 70' 'MLEmojiLabel "新品陈列标准已更新，详见培训手册第二版'
LOG="$FAVOURITES_LOG" expect_list "shot file-viewer-fallback" "the file viewer" 'size: 2.00K"' 'UILabel "年度预算.xlsx" {'
LOG="$FAVOURITES_LOG" expect_list "shot favourites-editing" "the editing mode" 'UIButton "全选"' 'UIButton "转发"' \
  'UIButton "删除"' 'image:Selection_01_ok {10, 179' 'image:Selection_01_ok {10, 286'
LOG="$FAVOURITES_LOG" expect_list "shot favourites-search-filter" "the file filter" 'UIButton #203 "文件"' \
  'UILabel #526 "门店巡检表.xlsx"'
# ---- service accounts checks ----
# The shared service-account row lists the IT desk with its three unread
# messages; its chat shows the text, the single-article card (title, date,
# summary, read-full-text bar) and the three-article card; its detail shows
# the description, the receive switch and the way back to its messages; the
# HR account's chat shows its message under its name and its menu bar, and
# the account's answer to a click.
LOG="$FAVOURITES_LOG" expect_list "shot ps-list" "the service-account list" 'UILabel #2 "IT 服务台"' \
  'UILabel #101 "3"' 'UILabel "服务号"'
LOG="$FAVOURITES_LOG" expect_list "shot ps-chat-multi-card" "the three-article card" '" 本月 IT 安全提示"' \
  '" 如何设置双重认证"' '" 打印机使用指南"'
LOG="$FAVOURITES_LOG" expect_list "shot ps-chat-single-card" "the single-article card" '"新版 VPN 客户端上线"' \
  '"请在下周五前升级到新版客户端，旧版将停止服务。"' 'UILabel "阅读全文"' '"本周六 22:00 至 24:00 邮件系统维护"'
LOG="$FAVOURITES_LOG" expect_list "shot ps-detail" "the account detail" 'UILabel "详细资料"' 'UILabel "功能介绍"' \
  'UILabel "接收消息"' 'UISwitch' 'UILabel "查看消息"' 'UILabel "IT 服务台"'
LOG="$FAVOURITES_LOG" expect_list "shot ps-chat-menu" "the HR account's chat and menu bar" 'UILabel #202 "人事服务"' \
  '"年假申请已开放，请在月底前提交"' 'UIButton #5678 "我的假期"' 'UIButton #5679 "办事指南"'
LOG="$FAVOURITES_LOG" expect_list "tap 我的假期" "the account's answer to a menu click" '"您本年度剩余年假 5 天"'

# The own profile (scripts/runs/profile.uvs).
PROFILE_LOG="$RUN/runs/profile/client.log"
# ---- profile checks ----
# The own profile from the tree's own row: the header (name, code, default
# logo) and the build's rows with the stored department.
LOG="$PROFILE_LOG" expect_list "shot own-profile" "the own profile" 'UILabel "个人资料"' 'UILabel #103 "李明"' \
  'UILabel "demo"' 'UILabel #301 "性别"' 'UILabel #302 "男"' 'UILabel #302 "总部/信息技术部"' 'UILabel #301 "地址"'
# The editors: the duty with its last two characters replaced, the mobile
# number typed, each under its title with cancel and save; the password
# screen with the wrong current password typed (hidden).
LOG="$PROFILE_LOG" expect_list "shot edit-signature" "the duty editor" 'UILabel "修改职责"' \
  'UITextField "门店数方案" {10, 84' 'UINavigationButton "取消"' 'UINavigationButton "保存"'
LOG="$PROFILE_LOG" expect_list "shot edit-mobile" "the mobile editor" 'UILabel "修改手机"' \
  'UITextField "13800138009" {10, 84' 'UINavigationButton "保存"'
LOG="$PROFILE_LOG" expect_list "shot password-change" "the password screen" 'UILabel "修改密码"' \
  'UIButton "取消"' 'UIButton "确定"' 'UITextField "•••••"'
# After the mobile change and the avatar change: the saved number in its
# row and the uploaded picture as the header's logo.
LOG="$PROFILE_LOG" expect_list "shot header-cells" "the profile after its changes" 'UILabel #302 "13800138009"' \
  'UIImageView image:2001_0 {10, 98, 54, 54}'
# The password screen's own bar and its three fields, the current one typed.
LOG="$PROFILE_LOG" expect_list "# password: the wrong current password's alert" "the password screen" \
  'UILabel "修改密码"' 'UIButton "取消"' 'UIButton "确定"' 'UITextField "•••••"'
# Online again: the checkmark narrows the online row.
LOG="$PROFILE_LOG" expect_list "shot online-state" "the online-state screen" 'UILabel "在线状态"' \
  'UILabel "在线" {15, 63, 306, 45}' 'UILabel "离线" {15, 108, 345, 45}'


# Media in the chat (scripts/runs/chat-media.uvs).
CHAT_MEDIA_LOG="$RUN/runs/chat-media/client.log"
# ---- chat pictures checks ----
# 孙丽's pictures show as picture rows; a picture opens the chat's gallery on
# its downloaded picture; a video row opens the player; the function panel
# offers the picture, camera and video keys; the album's pick is previewed
# with its send key and then sent as a picture row of the chat (uploaded).
LOG="$CHAT_MEDIA_LOG" expect_list "# chat pictures: the older rows with the pictures" "孙丽's picture rows" 'IrregularView #400'
LOG="$CHAT_MEDIA_LOG" expect_list "shot chat-gallery" "the chat's gallery" 'UIScrollView {0, 0, 375, 667}' \
  'FGalleryPhotoView {0, 0, 375, 667}' 'UIButton #3961 {285, 607, 90, 60}'
# A page for each of the conversation's four stored pictures (which one is
# in view depends on the row the flick left uppermost).
if [ "$(LOG="$CHAT_MEDIA_LOG" list_after "shot chat-gallery" | grep -c '^FGalleryPhotoView {')" != 4 ]; then
  echo "demo-ci: the chat's gallery does not page through the conversation's four pictures" >&2
  LOG="$CHAT_MEDIA_LOG" list_after "shot chat-gallery" >&2
  exit 1
fi
LOG="$CHAT_MEDIA_LOG" expect_list "# chat pictures: the video player" "the video message's player" 'UILabel "视频"' \
  'UIButton "返回"'
LOG="$CHAT_MEDIA_LOG" expect_list "# chat pictures: the function panel" "the function panel" 'UIButton "图片"' \
  'UIButton "拍照"' 'UIButton "视频"'
LOG="$CHAT_MEDIA_LOG" expect_list "shot chat-preview" "the picture preview" 'UILabel "预览"' 'UIButton "发送" {110, 375, 100, 35}' \
  'UIButton "返回"'
LOG="$CHAT_MEDIA_LOG" expect_list "# chat pictures: the picture sent" "the sent picture row" 'IrregularView #400'
if ! awk '$0 == "> shot chat-preview" {on = 1} $0 == "> # chat pictures: the picture sent" {on = 0} on' "$CHAT_MEDIA_LOG" |
  grep -qF 'uploadEnded status code is 200'; then
  echo "demo-ci: the previewed picture was not uploaded" >&2
  exit 1
fi
# ---- chat transfers checks ----
# 王芳's inspection sheet: downloading with its stop key, stopped (the shot),
# continued from its partial file to the end; the long text refused by the
# file server shows its failure mark, and once resent goes out as a long
# message with no mark left.
LOG="$CHAT_MEDIA_LOG" expect_list "# chat transfers: downloading" "the file row downloading" 'UILabel #316 "下载中"' \
  'UIImageView #318 image:file_stop_btn'
LOG="$CHAT_MEDIA_LOG" expect_list "shot chat-media" "the stopped download" 'UILabel #316 "已暂停"' \
  'UIImageView #318 image:re_download_btn' 'UILabel #312 "门店巡检表.xlsx"'
LOG="$CHAT_MEDIA_LOG" expect_list "# chat transfers: continued" "the download continued" 'UILabel #316 "已下载"'
LOG="$CHAT_MEDIA_LOG" expect_list "# chat transfers: failed" "the failed long text" 'UIImageView #301 image:send_fail'
LOG="$CHAT_MEDIA_LOG" expect_list "# chat transfers: resend question" "the resend question" 'UILabel "重发该消息？"' \
  'UIButton "确定"'
if grep -qF 'image:send_fail' <<<"$(LOG="$CHAT_MEDIA_LOG" list_after "# chat transfers: resent")" ||
  ! grep -qF 'sendLongMsg:] message head is Store checklist' "$CHAT_MEDIA_LOG"; then
  echo "demo-ci: the resent long text still shows its failure mark or was not sent" >&2
  exit 1
fi

# The chat's panels and voice (scripts/runs/chat-panels.uvs).
CHAT_PANELS_LOG="$RUN/runs/chat-panels/client.log"
# ---- panels checks ----
# The new group's "+" panel: the seven keys in their order, four a row; the
# file key's picker over the chat; two faces typed, the delete key taking
# the last one back whole; the swipe bringing the second face page (its
# first key, #32, at the left edge).
LOG="$CHAT_PANELS_LOG" expect_list "shot chat-function-panel" "the group's function keys" \
  'UIButton "图片" {27, 534, 60, 20}' 'UIButton "拍照" {114, 534, 60, 20}' 'UIButton "视频" {201, 534, 60, 20}' \
  'UIButton "位置" {288, 534, 60, 20}' 'UIButton "文件" {27, 629, 60, 20}' 'UIButton "回执" {114, 629, 60, 20}' \
  'UIButton "一呼百应" {201, 629, 60, 20}'
LOG="$CHAT_PANELS_LOG" expect_list "# chat panels: the file picker" "the file key's picker" 'UILabel "文件助手"' \
  'UIButton "发送" {295, 629, 70, 30} disabled'
LOG="$CHAT_PANELS_LOG" expect_list "# chat panels: two faces typed" "two faces in the input" \
  'InputTextView #3902 "[/han][/am]"'
LOG="$CHAT_PANELS_LOG" expect_list "# chat panels: the delete key" "the last face taken back whole" \
  'InputTextView #3902 "[/han]"'
LOG="$CHAT_PANELS_LOG" expect_list "shot chat-face-panel" "the second face page" 'UIButton #32 {10, 469, 44.375, 40}' \
  'UIPageControl #3917'
# ---- mention checks ----
# "@" after the face: the members to remind (everyone first), then 王芳's
# name and a blank written after the "@"; a cancelled "@" stays as typed.
LOG="$CHAT_PANELS_LOG" expect_list "shot chat-mention" "the mention picker" 'UILabel "选择提醒的人"' \
  'UILabel #2 "全体成员" {68, 64, 206.05, 55}' 'UILabel #2 "王芳"' 'UILabel #2 "陈静"'
LOG="$CHAT_PANELS_LOG" expect_list "# chat mention: the name written" "the member's name after the @" \
  'InputTextView #3902 "[/han]@王芳 "'
LOG="$CHAT_PANELS_LOG" expect_list "# chat mention: cancelled" "the cancelled @" 'InputTextView #3902 "[/han]@王芳 @"'
# ---- modes and recall checks ----
# 王芳's chat: the read-confirm key's bar; the message sent in that mode and
# the bar gone with it; the long press's menu offering recall; the recall
# notice in the message's place.
LOG="$CHAT_PANELS_LOG" expect_list "# chat modes: read confirmation on" "the read-confirm mode" \
  '"当前为已读确认消息模式，点击返回普通模式"'
LOG="$CHAT_PANELS_LOG" expect_list "# chat modes: sent, the mode ended" "the message sent" '"明天九点开会"'
if grep -qF "当前为已读确认消息模式" <<<"$(LOG="$CHAT_PANELS_LOG" list_after "# chat modes: sent, the mode ended")"; then
  echo "demo-ci: the read-confirm bar still shows after its one message" >&2
  exit 1
fi
LOG="$CHAT_PANELS_LOG" expect_list "# chat modes: the message menu" "the message menu" 'UIButton "撤回"'
LOG="$CHAT_PANELS_LOG" expect_list "shot chat-recall" "the recalled message" '"你撤回了一条消息"'
# ---- voice checks ----
# Hold-to-talk in 王芳's chat: the recording indicator counting with its
# slide-up hint; the voice row sent (stored, its AMR uploaded, the message
# sent); the release-to-cancel hint; a cancelled recording leaves no row and
# no file; 王芳's voice fetched from the file server plays from its bubble
# (the playing frames, its unplayed mark gone), and its decoded copy is gone
# once stopped.
LOG="$CHAT_PANELS_LOG" expect_list "shot chat-recording" "the recording indicator" \
  'UIButton #3906 "按住 说话"' 'UILabel #11 "手指上滑，取消发送"' 'UILabel #3935 "'
LOG="$CHAT_PANELS_LOG" expect_list "# chat voice: sent" "the sent voice" 'UIImageView #501 image:voice_send_default' \
  'UILabel #502 "'
LOG="$CHAT_PANELS_LOG" expect_list "# chat voice: release to cancel" "the cancel hint" 'UILabel #11 "松开手指，取消发送"'
if [ "$(grep -c "ChatVoice::recordAudioForUpload voice message" "$CHAT_PANELS_LOG")" -ne 2 ]; then
  echo "demo-ci: the chat-panels run did not store exactly its two voices (hold-to-talk and one long piece)" >&2
  exit 1
fi
# A stored voice is uploaded, then sent, before the next voice is stored
# (other threads' log lines may come between, as many as the machine's load
# makes).
if ! awk '/ChatVoice::recordAudioForUpload voice message/ {voice = 1; uploaded = 0; next}
    voice && /uploadEnded status code is 200/ {uploaded = 1}
    voice && uploaded && /cmd=CMD_SENDMSG/ {sent = 1; voice = 0}
    END {exit sent ? 0 : 1}' "$CHAT_PANELS_LOG"; then
  echo "demo-ci: the recorded voice did not reach the file server and the IM server" >&2
  exit 1
fi
VOICE_RECORDERS="$RUN/runs/chat-panels/home/Library/Caches/Recorders"
if [ "$(find "$VOICE_RECORDERS" -name '*.wav' | wc -l)" -ne 0 ]; then
  echo "demo-ci: a recording left its plain WAV in $VOICE_RECORDERS" >&2
  exit 1
fi
LOG="$CHAT_PANELS_LOG" expect_list "# chat voice: playing a received voice" "the received voice playing" \
  'UIImageView #501 image:voice_rcv_play_3'
if grep -qF "UIImageView #303 " <<<"$(LOG="$CHAT_PANELS_LOG" list_after "# chat voice: playing a received voice")"; then
  echo "demo-ci: the played voice still shows its unplayed mark" >&2
  exit 1
fi
if ! grep -qF "ChatVoice::playAudio demovoice0001.amr" "$CHAT_PANELS_LOG" ||
  [ -n "$(find "$RUN/runs/chat-panels/home" -name amrAudio.wav)" ]; then
  echo "demo-ci: the received voice was not played, or its decoded copy stayed on disk" >&2
  exit 1
fi
# ---- long voice checks ----
# In the YHBY mode the voice key's chooser (语音片, 长语音); the long-voice
# bar recording (its count, the stop look, back and details off); the piece
# sent and the controls back; 语音片 giving hold-to-talk.
LOG="$CHAT_PANELS_LOG" expect_list "# chat long voice: the chooser" "the voice-type chooser" \
  'UIButton #3941 "语音片"' 'UIButton #3942 "长语音"' 'UIButton #3913 "当前为回执消息模式'
LOG="$CHAT_PANELS_LOG" expect_list "shot chat-long-voice" "the long-voice bar recording" \
  'UIImageView #3934 image:long_audio_play_0' 'UILabel #3933 "' 'UIButton #2 {165.5, 619, 45, 45}' \
  'UIButton #3932 "关闭"' 'UIButton #3911 {335, 20, 44, 44} disabled'
LOG="$CHAT_PANELS_LOG" expect_list "# chat long voice: sent" "the long piece sent" 'UIButton #1 {165.5, 619, 45, 45}' \
  'UIButton #3911 {335, 20, 44, 44}'
if grep -qF "UIButton #3911 {335, 20, 44, 44} disabled" <<<"$(LOG="$CHAT_PANELS_LOG" list_after "# chat long voice: sent")"; then
  echo "demo-ci: the details button stays off after the long piece was sent" >&2
  exit 1
fi
LOG="$CHAT_PANELS_LOG" expect_list "# chat long voice: hold-to-talk chosen" "hold-to-talk from the chooser" \
  'UIButton #3906 "按住 说话"'
# ---- voice to text checks ----
# A received voice: its menu offering voice to text; the recogniser's text
# over the whole window (tag 5521); gone after a tap.
LOG="$CHAT_PANELS_LOG" expect_list "# voice to text: the message menu" "the voice's menu" 'UIButton "转文字"'
LOG="$CHAT_PANELS_LOG" expect_list "shot chat-voice-to-text" "the recognised text" \
  'UILabel #5521 "明天上午十点在三楼会议室开会"'
if grep -qF "#5521" <<<"$(LOG="$CHAT_PANELS_LOG" list_after "# voice to text: closed")"; then
  echo "demo-ci: the recognised text stays after its tap" >&2
  exit 1
fi

# The app platform's screens (scripts/runs/app-platform.uvs).
APP_PLATFORM_LOG="$RUN/runs/app-platform/client.log"
# ---- app list checks ----
# The app list: the peer's default apps on the grid with their "New" tags,
# the hidden test apps below them.
LOG="$APP_PLATFORM_LOG" expect_list "shot app-list" "the app list" 'UILabel "应用平台"' 'UILabel #202 "门店巡检"' \
  'UILabel #202 "考勤"' 'UILabel #202 "接口测试"' 'UILabel "New"'
# ---- app pushes checks ----
# 门店巡检's two pushes as cards under a time strip, opened from its row.
LOG="$APP_PLATFORM_LOG" expect_list "shot app-pushes" "an app's pushes" 'UILabel "门店巡检待处理"' \
  'UILabel "张伟提交了 2 张差旅报销单"' 'UIImageView #100 image:date_bg' 'UILabel "门店巡检" {'
# ---- light app checks ----
# The light app 205 from its intro screen: the peer's test page in the web
# view; once its bridge was ready the page asked a status and a share (both
# allowed by its permission 31, answered), an unknown card (nothing opened).
# Under the peer's 500 the page opened from its cached copy.
LOG="$APP_PLATFORM_LOG" expect_list "shot light-app-page" "the light-app page" 'UILabel "轻应用" {157.5, 27.5' \
  'UIButton "返回" {6, 22, 70, 40}' 'UIWebView "轻应用测试' 'openContacts inviteChat openContact getUserStatus' \
  'reply getUserStatus: 0' 'reply share2vorpelt: share'
LOG="$APP_PLATFORM_LOG" expect_not_list "shot light-app-page" "the light-app page" '进入应用' '内容摘要'
for line in 'APPListDetailViewController getUserStatus allowed' 'APPListDetailViewController share2vorpelt allowed' \
  'APPListDetailViewController openContact: no employee with that code' \
  'APPListDetailViewController page kept from the cache'; do
  if ! grep -qF -- "$line" "$APP_PLATFORM_LOG"; then
    echo "demo-ci: the light app did not log \"$line\"" >&2
    exit 1
  fi
done
LOG="$APP_PLATFORM_LOG" expect_list "# light app: the cached copy after a 500" "the light-app page from its cache" \
  'UILabel "轻应用"' 'UIButton "返回"'
# ---- app messages checks ----
# The reminder list (考勤 with two unread, 报销) and 考勤's cards: the JSON
# reminder's text, the plain one's title, "查 看".
LOG="$APP_PLATFORM_LOG" expect_list "shot app-messages" "the app message list" 'UILabel "应用消息"' \
  'UILabel #102 "考勤"' 'UILabel #102 "报销"' 'UILabel #101 "2"'
LOG="$APP_PLATFORM_LOG" expect_list "shot app-message-cards" "an app's reminder cards" 'UILabel "本周考勤待确认"' \
  'UILabel "请在周五前确认本周考勤记录"' 'UILabel "考勤规则已更新"' 'UILabel "查 看"'
# ---- badges checks ----
# The chats tab's count badge 4 points below the bar's top (618 + 4); the
# app list's unread badge on 报销's logo after its push, beside the "New" tags.
LOG="$APP_PLATFORM_LOG" expect_list "# badges: the chats tab" "the chats tab's badge" 'GXCustomButton #11 "消息"' \
  'UIImageView #100 image:app_new_push {' ', 622, '
LOG="$APP_PLATFORM_LOG" expect_list "shot badges" "the app list's badges" 'UILabel #202 "报销"' 'UILabel #101 "1" {40, ' \
  'UILabel "New"'
# ---- scanner checks ----
# The scanner: its hint and cancel while scanning; still scanning
# after a bar code and after a text that is no web address; the web page
# opened on the scanned address; back past the scanner.
LOG="$APP_PLATFORM_LOG" expect_list "# scanner: scanning" "the scanner" '"将二维码放入框内,即可自动扫描"' 'UIButton "取消"'
LOG="$APP_PLATFORM_LOG" expect_list "shot scanner-overlay" "the scanner after a bar code" \
  'UILabel "将二维码放入框内,即可自动扫描" {56.25, 464.75' 'UIButton "取消" {167.5, 517' 'UILabel "二维码" {157.5, 27.5' \
  'UIButton "返回" {6, 22'
LOG="$APP_PLATFORM_LOG" expect_list "# scanner: a text that is no web address" "the scanner after a plain text" \
  '"将二维码放入框内,即可自动扫描"'
LOG="$APP_PLATFORM_LOG" expect_list "# scanner: the address opened" "the scanned address's page" 'UIButton "返回"'
if grep -qF "将二维码放入框内" <<<"$(LOG="$APP_PLATFORM_LOG" list_after "# scanner: the address opened")"; then
  echo "demo-ci: the scanned address did not open above the scanner" >&2
  exit 1
fi
if grep -qF "将二维码放入框内" <<<"$(LOG="$APP_PLATFORM_LOG" list_after "# scanner: back past the scanner")"; then
  echo "demo-ci: back from the scanned page came back to the scanner" >&2
  exit 1
fi

# The settings tab and screens (scripts/runs/settings.uvs, settings-generic.uvs).
SETTINGS_LOG="$RUN/runs/settings/client.log"
SETTINGS_GENERIC_LOG="$RUN/runs/settings-generic/client.log"
# ---- settings tab checks ----
# The settings tab: the user's header and three rows; the QR page with the
# download site's button.
LOG="$SETTINGS_LOG" expect_list "shot settings-tab" "the settings tab" 'UILabel #103 "李明"' 'UILabel "文件助手"' \
  'UILabel "设置" {52, 255' 'UILabel "下载地址"' 'GXCustomButton #13 "设置"'
LOG="$SETTINGS_LOG" expect_list "shot download-qrcode" "the download page" 'UILabel "下载地址"' \
  'UIButton #3111 "https://download.vesk.example/uvarlo"'
# ---- settings screens checks ----
# The settings screen (its four rows, log-out, back), about (date, version,
# no newer version), the language rows, and the general settings in English
# after choosing it.
LOG="$SETTINGS_LOG" expect_list "shot settings" "the settings screen" 'UILabel "新消息通知"' 'UILabel "通用"' \
  'UILabel "我的收藏"' 'UILabel "关于"' 'UIButton #3123 "退出登录"' 'UIButton "返回"'
LOG="$SETTINGS_LOG" expect_list "shot about" "the about screen" 'UILabel #1 "发布日期"' 'UILabel #2 "2026-01-15"' \
  'UILabel #1 "已是最新版本"' 'UILabel "优瓦络 3.2.0"'
LOG="$SETTINGS_LOG" expect_list "shot language" "the language screen" 'UILabel "简体中文"' 'UILabel "English"' \
  'UILabel "多语言" {157.5'
LOG="$SETTINGS_LOG" expect_list "# language: general settings in English" "the general settings after English" \
  'UILabel "Language"' 'UILabel "Sync messages"'
# ---- general settings checks ----
# The general settings: language, sync, earpiece, the looks section (font
# size, font; no chat background in this build), records, the refresh under
# its tip, clear data with the app's name; the font sizes with the chosen one
# checked; the refresh's two ends (finished; the connection cut in the
# middle: the offline tip); the clear-data rows.
LOG="$SETTINGS_LOG" expect_list "shot general-settings" "the general settings" 'UILabel "多语言"' 'UILabel "消息多端同步"' \
  'UILabel "听筒模式"' 'UILabel "字体大小"' 'UILabel "字体"' 'UILabel "手动刷新组织架构"' 'UILabel "清除优瓦络缓存数据"'
LOG="$SETTINGS_LOG" expect_list "shot font-size" "the font sizes" 'UILabel "跟随系统"' 'UILabel "小"' 'UILabel "特大"'
LOG="$SETTINGS_LOG" expect_list "# refresh: finished" "the refresh's end" "组织架构刷新完成"
LOG="$SETTINGS_LOG" expect_list "# refresh: cut in the middle" "the refresh cut short" "您当前处于离线状态，请稍后再试"
LOG="$SETTINGS_LOG" expect_list "shot clear-data" "the clear-data screen" 'UILabel "图片"' 'UILabel "文件"' 'UIButton "清除"'
# ---- chat background checks ----
# A chat's background screen, its grid of the four built-in pictures (none
# checked: neither the chat nor the common background has a choice yet),
# and the chat shown again after a tile.
LOG="$SETTINGS_LOG" expect_list "shot chat-background" "the background screen" 'UILabel "选择背景图"' \
  'UILabel "从手机相册选择"' 'UILabel "拍照"'
LOG="$SETTINGS_LOG" expect_list "shot chat-background-grid" "the built-in pictures" 'UIButton #1 {136, 93, 100, 100}' \
  'UIButton #3 {18, 211, 100, 100}'
LOG="$SETTINGS_LOG" expect_list "# background: back in the chat" "the chat after the choice" '"换个聊天背景试试。"'
# ---- log-out checks ----
# Log-out confirmed: the login screen with the account kept.
LOG="$SETTINGS_LOG" expect_list "# log-out: the login screen" "the login screen after log-out" \
  'UITextField #11 "demo"' 'UIButton #13 "登录"'
# ---- generic settings tab checks ----
# The generic tab: the settings screen as the tab's root, with the tab bar.
LOG="$SETTINGS_GENERIC_LOG" expect_list "# generic: the settings screen as the tab" "the generic settings tab" \
  'UILabel "新消息通知"' 'UILabel "关于"' 'UIButton #3123 "退出登录"' 'GXCustomButton #11 "消息"'

# ---- chat-menu checks ----
# The message menu, multi-select and location snapshots
# (scripts/runs/chat-menu.uvs): the location row shows its map picture and
# opens the place, its address split at the first "-"; a text's menu offers
# copy, delete, forward, collect and more; collecting says so; "更多" shows the bar with its two
# keys and "取消" for the back key; the delete question's "取消" leaves it.
MENU_LOG="$RUN/runs/chat-menu/client.log"
for shot in chat-location chat-menu chat-multiselect; do
  if [ ! -s "$RUN/runs/chat-menu/screenshots/$shot.png" ]; then
    echo "demo-ci: the chat-menu run took no $shot.png" >&2
    exit 1
  fi
done
LOG="$MENU_LOG" expect_list "shot chat-location" "the location row's snapshot" 'IrregularView #1100' '天安门-北京市东城区东长安街1号'
LOG="$MENU_LOG" expect_list "# location: the place opened" "the opened place" 'UILabel "天安门"' \
  'UILabel "北京市东城区东长安街1号"'
LOG="$MENU_LOG" expect_list "shot chat-menu" "the text's menu" 'UIButton "复制"' 'UIButton "删除"' \
  'UIButton "转发"' 'UIButton "收藏"' 'UIButton "更多"'
LOG="$MENU_LOG" expect_list "# menu: collected" "the collect tip" '已收藏'
LOG="$MENU_LOG" expect_list "shot chat-multiselect" "the selection" 'UIButton #3952 "删除"' 'UIButton #3953 "转发"' \
  'UIButton #3954 "取消"'
LOG="$MENU_LOG" expect_list "# multi-select: the delete question" "the delete question" '"删除"' '"取消"'
# The received article card, its row shifted for the tick box, narrows by the
# box's 40 points (264 to 224) and so ends inside the screen (375); leaving
# the mode gives it its full width again.
# expect_card MARK WIDTH WHAT: the card in the list after MARK is WIDTH wide
# and ends inside the screen.
expect_card() {
  local card
  card=$(LOG="$MENU_LOG" list_after "$1" | grep -F 'UIView #1200 {' || true)
  if ! awk -F'[{},]' -v w="$2" 'NF > 4 {found = 1; if ($2 + $4 > 375 || $4 != w) bad = 1} END {exit !(found && !bad)}' <<<"$card"; then
    echo "demo-ci: the article card $3 is not $2 wide inside the screen: $card" >&2
    exit 1
  fi
}
expect_card "shot chat-multiselect" 224 "in multi-select"
if grep -qF '#3954' <<<"$(LOG="$MENU_LOG" list_after "# multi-select: left")"; then
  echo "demo-ci: cancelling the delete question left the selection on" >&2
  exit 1
fi
expect_card "# multi-select: left" 264 "after multi-select"

# ---- menu bars checks ----
# The HR account's bar with 办事指南's list risen over it (its rows 40 high
# above the bar), a second tap sliding the list down to the screen's bottom
# (667) and the answer to 我的假期; the robot's bar (receipts-robot run) with
# its two entries, the first one asking its question under the chosen topic.
for shot in chat-menubar-open chat-picture-wall chat-picture-wall-gallery; do
  if [ ! -s "$RUN/runs/chat-menu/screenshots/$shot.png" ]; then
    echo "demo-ci: the chat-menu run took no $shot.png" >&2
    exit 1
  fi
done
if [ ! -s "$RUN/runs/receipts-robot/screenshots/chat-menubar-robot.png" ]; then
  echo "demo-ci: the receipts-robot run took no chat-menubar-robot.png" >&2
  exit 1
fi
LOG="$MENU_LOG" expect_list "shot chat-menubar-open" "the account's menu bar and list" 'UIButton #5678 "我的假期"' \
  'UIButton #5679 "办事指南"' 'UILabel "入职手续" {208, 531, 166, 40}' 'UILabel "工资条" {208, 571, 166, 40}'
LOG="$MENU_LOG" expect_list "# menu bars: the list closed" "the closed list" 'UILabel "入职手续" {208, 667, 166, 40}'
LOG="$MENU_LOG" expect_list "# menu bars: the account answered the click" "the click's answer" '"您本年度剩余年假 5 天"'
LOG="$RECEIPTS_LOG" expect_list "shot chat-menubar-robot" "the robot's menu bar" 'UIButton #5678 "相关知识"' \
  'UIButton #5679 "人工服务"'
# (The same question was asked earlier in the run: its row must be new.)
if grep -qF '"薪资相关知识"' <<<"$(LOG="$RECEIPTS_LOG" list_after "# robot menu bar: its entries")"; then
  echo "demo-ci: the robot's question already showed before its menu entry was tapped" >&2
  exit 1
fi
LOG="$RECEIPTS_LOG" expect_list "# robot menu bar: the question asked" "the robot's question" 'UILabel #600 "薪资相关知识"'
# ---- picture wall checks ----
# The wall from the details: its title, this week's group last, the edit
# key; editing shows the forward and delete bar. From the chat's gallery
# (its switch key) the wall rises with the same groups, and its back key
# returns to the gallery. This run's pictures group as this week's, or
# under this month when a run crosses the start of a week (the client's
# zone is China's).
WALL_GROUP='UILabel "   本周"'
wall_listed=$(LOG="$MENU_LOG" list_after "shot chat-picture-wall")
if ! grep -qF -- "$WALL_GROUP" <<<"$wall_listed"; then
  WALL_GROUP="UILabel \"   $(TZ=Asia/Shanghai date +%Y年%-m月)\""
fi
LOG="$MENU_LOG" expect_list "shot chat-picture-wall" "the picture wall" 'UILabel "聊天图片"' "$WALL_GROUP" \
  'UIButton "编辑"'
LOG="$MENU_LOG" expect_list "# picture wall: editing" "the wall's edit bar" 'UIButton #100 "转发"' \
  'UIButton #101 "删除"' 'UIButton "取消"'
LOG="$MENU_LOG" expect_list "shot chat-picture-wall-gallery" "the wall from the gallery" 'UILabel "聊天图片"' \
  "$WALL_GROUP" 'UICollectionView'
LOG="$MENU_LOG" expect_list "# picture wall: back in the gallery" "the gallery under the wall" 'FGalleryPhotoView' \
  'UIButton #3961'

# The service accounts (scripts/runs/ps-chat.uvs).
PS_CHAT_LOG="$RUN/runs/ps-chat/client.log"
# ---- service accounts checks ----
# The account list: the active accounts without a conversation of their own
# (not 人事服务, which has one), each with its detail button; the hot-news
# chat opened by name with the pushed texts, the menu toggle and the send
# button; in menu mode the account's three buttons sharing 270 points from
# x 49, and the account's answer to the click on 今日热点.
LOG="$PS_CHAT_LOG" expect_list "shot public-service-list" "the account list" 'UILabel "服务号"' \
  'UILabel #2 "热点新闻" {60, ' 'UILabel #2 "IT 服务台" {60, ' 'UIButton #3 {320, '
if grep -qF 'UILabel #2 "人事服务"' <<<"$(LOG="$PS_CHAT_LOG" list_after "shot public-service-list")"; then
  echo "demo-ci: the account list shows an account that has its own conversation" >&2
  exit 1
fi
LOG="$PS_CHAT_LOG" expect_list "shot public-service-chat" "the hot-news chat" 'UILabel "热点新闻" {' \
  'UILabel #600 "晚间回顾：本周销售冠军门店揭晓"' 'UILabel #600 "早安：今日华东区门店客流同比上升 8%"' \
  'UIButton #4101 {2, ' 'UIButton "发送" {250, '
LOG="$PS_CHAT_LOG" expect_list "shot public-service-chat-menu" "the hot-news menu and its answer" \
  'UIButton #3 "今日热点" {49, ' 'UIButton #4 "往期回顾" {139, ' 'UIButton #5 "更多" {229, ' \
  'UILabel #600 "今日热点：华北区门店销售同比增长 12%"'

# ---- schedule checks ----
# The schedule assistant (scripts/runs/schedule.uvs): the demo's schedule
# from 王芳 under the new schedules with its red dot, day header, reminder
# and creator; the month calendar behind the switch with its weekday bar and
# the day's badge; the detail with the three participants and the group
# button; the form's start wheels open, the reminder panel and the
# participants; the text input's counter; the saved schedule sent and listed;
# the group chat set up with its notice, member count and the title as draft.
SCHEDULE_LOG="$RUN/runs/schedule/client.log"
for shot in schedule-month-list schedule-month-calendar schedule-detail schedule-create schedule-create-picker \
  schedule-text-input schedule-group-chat; do
  if [ ! -s "$RUN/runs/schedule/screenshots/$shot.png" ]; then
    echo "demo-ci: the schedule run took no $shot.png" >&2
    exit 1
  fi
done
LOG="$SCHEDULE_LOG" expect_list "shot schedule-month-list" "the new schedules" 'UILabel "新日程"' \
  'UILabel #3 "门店例会"' 'UILabel #4 "带上本周销售数据，三楼会议室"' 'image:schedule_redpoint' 'UILabel #52 "正点"' \
  'UILabel #51 "发起人 王芳"' 'UIButton "新建日程"'
# The demo's schedule lies a whole hour or two after the peer's start, so its
# day header names whichever day the run meets.
if ! grep -qE 'UILabel #7 "[0-9]{4}年[0-9]{2}月[0-9]{2}日 星期[一二三四五六日]"' <<<"$(LOG="$SCHEDULE_LOG" list_after "shot schedule-month-list")"; then
  echo "demo-ci: the new schedules show no day header" >&2
  exit 1
fi
LOG="$SCHEDULE_LOG" expect_list "shot schedule-month-calendar" "the month calendar" 'UILabel "周日" {0, ' \
  'UILabel "周六" {' 'UIButton #1 "1" {'
LOG="$SCHEDULE_LOG" expect_list "shot schedule-detail" "the schedule's detail" 'UILabel "日程详情"' \
  'UILabel "门店例会"' 'UILabel "王芳 发起"' 'UILabel "李明"' 'UILabel "张伟"' 'UIButton #4201' 'UILabel "正点"'
# The new form: content, start and end rows, the reminder choices with 不提醒
# chosen, the user alone as participant, the save key.
LOG="$SCHEDULE_LOG" expect_list "shot schedule-create" "the new schedule's form" 'UILabel "新建日程"' \
  'UILabel "日程内容"' 'UILabel #1 " 开始"' 'UILabel #1 " 结束"' 'UIImageView #110 image:selected {10, 327' \
  'UILabel #111 "不提醒" {30, 322' 'UILabel "李明" {27, 504' 'UIButton "√"'
LOG="$SCHEDULE_LOG" expect_list "shot schedule-create-picker" "the form with the start wheels" 'UILabel #1 " 开始"' \
  'UILabel #1 " 结束"' 'UILabel #111 "1天前"' 'UILabel #1 " 参与人"' 'UILabel "李明"' 'UIButton "√"'
LOG="$SCHEDULE_LOG" expect_list "shot schedule-text-input" "the text input" 'UILabel "编辑内容"' \
  'UITextView "带上本周销售数据，三楼会议室"' 'UILabel "86字"'
LOG="$SCHEDULE_LOG" expect_list "waitfor 巡店复盘 5" "the saved schedule listed" 'UILabel #3 "巡店复盘"'
LOG="$SCHEDULE_LOG" expect_list "shot schedule-group-chat" "the schedule's group chat" \
  'UILabel #901 "你邀请王芳,张伟加入了群聊"' 'UILabel "门店例会(3)"' 'InputTextView #3902 "门店例会"'
if ! grep -qF -- '----创建日程－－－' "$SCHEDULE_LOG" || ! grep -qF '创建日程提醒应答  0' "$SCHEDULE_LOG"; then
  echo "demo-ci: the schedule run's new schedule was not sent and answered" >&2
  exit 1
fi

# The me tab in its five layouts (scripts/runs/me.uvs with me.config, the
# build's app grid, and me-layout-0.config … me-layout-3.config).
# ---- me tab checks ----
# The app grid: the banner's page dots, 扫一扫 (shown from the app list) and
# the add tile; editing: its delete badge and the cancel button; the add-app
# list of the apps this build can open (我的收藏 still hidden); 扫一扫 hidden
# in edit mode and ticked again is back on the grid.
ME_LOG="$RUN/runs/me/client.log"
LOG="$ME_LOG" expect_list "# me tab: shown" "the app grid" 'UIPageControl' 'UILabel #302 "扫一扫"' \
  'UILabel #302 "添加"' 'UILabel "编辑"'
LOG="$ME_LOG" expect_list "# app grid: editing" "the app grid's edit mode" 'UIImageView #303 image:app_delete' \
  'UILabel "取消"'
LOG="$ME_LOG" expect_list "# app grid: the add-app list" "the add-app list" 'UILabel "添加应用"' '"扫一扫"' '"我的收藏"'
LOG="$ME_LOG" expect_list "# app grid: 扫一扫 shown again, last" "the grid after adding again" 'UILabel #302 "扫一扫"'
# Layout 0: the fixed entries with the hot-news account and, by the demo
# user's rights, mass messages; 1: the header row and the file assistant; 2:
# the user's shown apps as tiles; 3: the apps as rows under the user.
LOG="$RUN/runs/me-layout-0/client.log" expect_list "# me tab: shown" "the grid me tab" 'UILabel "文件助手"' \
  'UILabel "服务号"' 'UILabel "热点新闻"' 'UILabel "一呼万应"' 'UILabel "李明"'
LOG="$RUN/runs/me-layout-1/client.log" expect_list "# me tab: shown" "the table me tab" 'UILabel "文件助手" {58' \
  'UILabel #103 "李明"'
LOG="$RUN/runs/me-layout-2/client.log" expect_list "# me tab: shown" "the client grid me tab" 'UILabel "门店巡检"' \
  'UILabel "扫一扫"' 'UILabel "李明"'
LOG="$RUN/runs/me-layout-3/client.log" expect_list "# me tab: shown" "the client table me tab" 'UILabel #102 "门店巡检"' \
  'UILabel #102 "扫一扫"' 'UILabel #103 "李明"'
# Layout 3's counters ask the run's own peer: 访客 shows the guest count 3,
# the counted app 待办 the approval count 4.
LOG="$RUN/runs/me-layout-3/client.log" expect_list "# me tab: shown" "the client table's counter badges" \
  'UILabel #102 "访客"' 'UILabel #101 "3"' 'UILabel #102 "待办"' 'UILabel #101 "4"'
for layout in me me-layout-0 me-layout-1 me-layout-2 me-layout-3; do
  if [ ! -s "$RUN/runs/$layout/screenshots/me-tab.png" ]; then
    echo "demo-ci: the run $layout took no screenshot of the me tab" >&2
    exit 1
  fi
done

# ---- cloud checks ----
# The BelSar build's cloud disk (scripts/runs/cloud.uvs on 375 × 667, and as
# cloud-plus on 414 × 736): a received file's menu offers "存到云盘"; before
# the user has allowed the client, the disk's authorisation page opens over
# the chat; afterwards the gateway takes the save ("上传成功") and the saved
# file's menu no longer offers it. The gateway's tokens never reach the log.
for run in cloud cloud-plus; do
  CLOUD_LOG="$RUN/runs/$run/client.log"
  for shot in cloud-menu cloud-authorise cloud-save; do
    if [ ! -s "$RUN/runs/$run/screenshots/$shot.png" ]; then
      echo "demo-ci: the $run run took no $shot.png" >&2
      exit 1
    fi
  done
  LOG="$CLOUD_LOG" expect_list "# cloud: the file's menu" "$run: the file's menu" 'UIButton "存到云盘"' \
    'UIButton "删除"' 'UIButton "转发"'
  LOG="$CLOUD_LOG" expect_list "# cloud: the authorisation page" "$run: the authorisation page" 'UILabel "云盘授权"'
  LOG="$CLOUD_LOG" expect_list "# cloud: saved" "$run: the save" 'UILabel "上传成功"'
  # The shots: the file row's menu with the entry, the authorisation page
  # titled, the save's alert over the chat with the file row.
  LOG="$CLOUD_LOG" expect_list "shot cloud-menu" "$run: the menu's shot" 'UIButton "存到云盘"' 'UIButton "收藏"' \
    'UILabel #312 "门店巡检表.xlsx"'
  LOG="$CLOUD_LOG" expect_list "shot cloud-authorise" "$run: the authorisation page's shot" 'UILabel "云盘授权"' \
    'UIButton "返回" {6, 22, 70, 40}' 'UIWebView #101 "允许优信使用您的云盘？' '授权" {0, 64, '
  # The page stands over the chat instead of a save: no file row, input or
  # alert of the chat under it.
  LOG="$CLOUD_LOG" expect_not_list "shot cloud-authorise" "$run: the authorisation page's shot" \
    'UILabel #312 "门店巡检表.xlsx"' 'InputTextView #3902' 'UILabel "上传成功"'
  LOG="$CLOUD_LOG" expect_list "shot cloud-save" "$run: the save's shot" 'UILabel "上传成功"' 'UIButton "确定"' \
    'UILabel #312 "门店巡检表.xlsx"'
  if ! grep -qF 'CloudFileUtil::savedTocloud 查询token返回== {"errcode":"0","token":"null"}' "$CLOUD_LOG" ||
    ! grep -qF 'CloudFileUtil::savedTocloud 查询token返回== {"errcode":"0","token":"***"}' "$CLOUD_LOG"; then
    echo "demo-ci: $run: the token answers were not logged (redacted) as expected" >&2
    exit 1
  fi
  if grep -qF 'gw-demo' <<<"$(grep -v '^> ' "$CLOUD_LOG")"; then
    echo "demo-ci: $run: the gateway's token reached the log" >&2
    exit 1
  fi
  # The authorisation page's coded state (JSON, so Base64 "eyJ…") carries the
  # login token: its address is logged without it.
  if grep -q 'state=eyJ\|token-demo-' <<<"$(grep -v '^> ' "$CLOUD_LOG")"; then
    echo "demo-ci: $run: the login token or the coded state reached the log" >&2
    exit 1
  fi
  LOG="$CLOUD_LOG" expect_list "# cloud: the menu without the entry" "$run: the saved file's menu" 'UIButton "删除"'
  if grep -qF '存到云盘' <<<"$(LOG="$CLOUD_LOG" list_after "# cloud: the menu without the entry")"; then
    echo "demo-ci: $run: a saved file's menu still offers the cloud disk" >&2
    exit 1
  fi
done

# ---- airline checks ----
# The airline build's photo module (scripts/runs/airline.uvs on 375 × 667,
# and as airline-414 on 414 × 736): the me tab shows its entry to a user
# with the right; the history starts empty; the form holds
# the typed entries and two picked photos (delete mode with its badges); the
# peer's photo service takes both photos and verifies the flight ("000"),
# and the row is listed done with its normalised numbers; the preview pages
# to the second photo. Tokens never reach the log.
for run in airline airline-414; do
  AIRLINE_LOG="$RUN/runs/$run/client.log"
  for shot in sorbi-me-entry sorbi-form sorbi-form-delete sorbi-history sorbi-preview; do
    if [ ! -s "$RUN/runs/$run/screenshots/$shot.png" ]; then
      echo "demo-ci: the $run run took no $shot.png" >&2
      exit 1
    fi
  done
  LOG="$AIRLINE_LOG" expect_list "# airline: the me tab's entry" "$run: the me tab" 'UILabel "亲子游" {' \
    'UILabel "文件助手" {' 'UILabel "一呼万应" {' 'UILabel "李明" {70, 72' 'UILabel "门店数字化" {70, 97'
  LOG="$AIRLINE_LOG" expect_list "# airline: the empty history" "$run: the empty history" 'UILabel "无上传纪录"'
  LOG="$AIRLINE_LOG" expect_list "# airline: the form with two photos" "$run: the form" 'UITextField #201 "88"' \
    'UITextField #202 "PEK"' 'UITextField #203 "7"' 'UIButton #310' 'UIButton #311'
  LOG="$AIRLINE_LOG" expect_list "# airline: delete mode" "$run: the form's delete mode" 'UILabel "上传照片"' \
    'UIButton #320 ' 'UITextField #201 "88"'
  # The two photos' buttons, and in delete mode a badge on each.
  if [ "$(LOG="$AIRLINE_LOG" list_after "# airline: the form with two photos" | grep -c '^UIButton {')" != 2 ] ||
    [ "$(LOG="$AIRLINE_LOG" list_after "# airline: delete mode" | grep -c '^UIButton #320 ')" != 2 ]; then
    echo "demo-ci: $run: the form's panel does not show the two photos (with their badges in delete mode)" >&2
    exit 1
  fi
  LOG="$AIRLINE_LOG" expect_list "# airline: verified" "$run: the verified row" '/CA0088/PEK/BN007"'
  LOG="$AIRLINE_LOG" expect_list "# airline: the preview on its second page" "$run: the preview" 'UILabel "图片查看"' \
    'UIScrollView #400 {0, 64, ' 'UIPageControl {20, ' 'UIButton "返回" {6, 22'
  for line in 'checkComplete statusCode is 200 response is 000' '_1.jpg上传成功' 'imageToken is ***'; do
    if ! grep -qF -- "$line" "$AIRLINE_LOG"; then
      echo "demo-ci: $run: the log has no line \"$line\"" >&2
      exit 1
    fi
  done
  if grep -q '正在上传\|上传失败' <<<"$(LOG="$AIRLINE_LOG" list_after "# airline: verified")"; then
    echo "demo-ci: $run: the event was not verified" >&2
    exit 1
  fi
done
# The module's right answered the airline runs' own logins alone: no other
# run of their lanes shows the entry.
for log in "$RUN"/runs/*/client.log; do
  case "$(basename "$(dirname "$log")")" in airline | airline-*) continue ;; esac
  if grep -qF 'UILabel "亲子游"' "$log"; then
    echo "demo-ci: $(basename "$(dirname "$log")"): the photo module's right reached a login of another run" >&2
    exit 1
  fi
done

# ---- mass checks ----
# Mass messages and broadcasts (scripts/runs/mass.uvs on 375 × 667, and as
# mass-plus on 414 × 736): the mass-message list starts empty with its
# explanation and 新建一呼万应; the mass chat's cell shows the sent text
# under the header counting the seven recipients and 王芳's reply; back on the
# list the conversation shows its recipients and the reply as its badge; the
# peer's two plain broadcasts are stored and listed with their sender and
# unread dots, the content shows its title and linked text, and back on the
# list only the unopened one keeps its dot.
for run in mass mass-plus; do
  MASS_LOG="$RUN/runs/$run/client.log"
  for shot in mass-list-empty mass-cells mass-list broadcast-list broadcast-content; do
    if [ ! -s "$RUN/runs/$run/screenshots/$shot.png" ]; then
      echo "demo-ci: the $run run took no $shot.png" >&2
      exit 1
    fi
  done
  LOG="$MASS_LOG" expect_list "# mass list: empty" "$run: the empty mass list" 'UILabel "您可以同时给多个同事发送一呼万应消息' \
    'UIButton "新建一呼万应"'
  LOG="$MASS_LOG" expect_list "# mass chat: the sent text under its counts" "$run: the mass cell" \
    'UILabel #1001 "7位接收者，1位已回复"' 'UILabel #600 "本周五下午三点在总部开季度会议，请准时参加。"'
  LOG="$MASS_LOG" expect_list "# mass list: the new conversation" "$run: the mass list" 'UILabel #2 "7位收件人"' \
    'UIImageView #6 image:app_new_push' 'UILabel #5 "1"'
  LOG="$MASS_LOG" expect_list "# broadcasts: the list" "$run: the broadcast list" 'UILabel #2 "张伟"' \
    'UILabel #4 "门店巡检通知"' 'UILabel #4 "总部年会安排"'
  LOG="$MASS_LOG" expect_list "# broadcasts: the content" "$run: the broadcast content" 'UILabel #1 "门店巡检通知"' \
    'www.example.com/forms'
  if [ "$(grep -c '收到普通的广播消息' "$MASS_LOG")" != 2 ] ||
    [ "$(LOG="$MASS_LOG" list_after "# broadcasts: the list" | grep -c 'image:broadcast_new')" != 2 ] ||
    [ "$(LOG="$MASS_LOG" list_after "# broadcasts: back on the list, the newer one read" | grep -c 'image:broadcast_new')" != 1 ]; then
    echo "demo-ci: $run: the two broadcasts were not stored, or opening one did not mark it read" >&2
    exit 1
  fi
done

# ---- mass recipients checks ----
# The sent text's recipients (scripts/runs/mass.uvs and mass-plus): the five
# senior ones in the grid, four or five to a row as the phone allows, 王芳
# with her reply's badge; the summary row counts the two others (ranks 8 and
# 0); 回复列表 spans the phone's width, opened down to 华北区's 陈晨 and 林芳.
for run in mass mass-plus; do
  MASS_LOG="$RUN/runs/$run/client.log"
  for shot in mass-recipients-grid mass-recipients-tree; do
    if [ ! -s "$RUN/runs/$run/screenshots/$shot.png" ]; then
      echo "demo-ci: the $run run took no $shot.png" >&2
      exit 1
    fi
  done
  # The grid's order follows the people's presence at the peer, which other
  # runs on the lane change: the places are checked, not who stands where.
  if [ "$run" = mass ]; then
    grid=('" {37, 143, 60, 20}' '" {201, 143, 60, 20}' '" {283, 143, 60, 20}' '" {37, 223, 60, 20}'
      'UIScrollView {0, 64, 375, 195}')
    tree='UITableView {0, 64, 375,'
  else
    grid=('" {29, 143, 60, 20}' '" {179, 143, 60, 20}' '" {329, 143, 60, 20}' 'UIScrollView {0, 64, 414, 115}')
    tree='UITableView {0, 64, 414,'
  fi
  LOG="$MASS_LOG" expect_list "# recipients: the grid" "$run: the recipients' grid" 'UILabel "孙丽"' 'UILabel "张伟"' \
    'UILabel "刘洋"' 'UILabel "王芳"' 'UILabel "吴昊"' '"1" {' ', 76, 25, 25}' \
    'UILabel "查看更多回复者(0条未读/2人)"' "${grid[@]}"
  LOG="$MASS_LOG" expect_list "# recipients: the replies tree" "$run: the replies tree" 'UILabel "回复列表"' \
    'UILabel "华北区"' 'UILabel #101 "陈晨"' 'UILabel #101 "林芳"' "$tree"
done

# ---- chooser checks ----
# The broadcast member chooser (scripts/runs/mass.uvs and its variants),
# opened by name over 王芳's chat details: 财务部 checked and 张伟 chosen
# make 3 recipients, and 王芳, a member, has no box; the filter page by 经理
# finds 3 people; the confirm hands 1 department and 1 person to the owner;
# back on the contacts page the conditions are cleared.
for dir in "$RUN"/runs/mass "$RUN"/runs/mass-*; do
  [ -d "$dir" ] || continue
  run=$(basename "$dir")
  CHOOSER_LOG="$dir/client.log"
  for shot in chooser-contacts chooser-filter; do
    if [ ! -s "$dir/screenshots/$shot.png" ]; then
      echo "demo-ci: the $run run took no $shot.png" >&2
      exit 1
    fi
  done
  LOG="$CHOOSER_LOG" expect_list "shot chooser-contacts" "$run: the chooser's contacts page" 'UIButton #3932 "确定(3)"' \
    'UILabel "总部"' 'UILabel "财务部"' 'UILabel "最近联系人"' 'UILabel " 组织架构"'
  LOG="$CHOOSER_LOG" expect_list "# chooser: recent contacts open" "$run: the chooser's recent contacts" 'UILabel "张伟"' \
    'UILabel "王芳"'
  if grep -A1 -F 'UILabel "王芳"' <<<"$(LOG="$CHOOSER_LOG" list_after "# chooser: recent contacts open")" |
    grep -qF 'UIButton #5'; then
    echo "demo-ci: $run: the chooser offers a box for 王芳, who is a member already" >&2
    exit 1
  fi
  LOG="$CHOOSER_LOG" expect_list "shot chooser-filter" "$run: the chooser's filter page" 'UILabel "经理 Manager"' \
    'UILabel " 筛选结果"' 'UILabel "3"' 'UILabel "周强"' 'UIButton #3931'
  if ! grep -qF 'DetailsChooserOwner::membersChosen conv 2002: 1 departments, 1 people [d3,2003]' "$CHOOSER_LOG"; then
    echo "demo-ci: $run: the chooser's confirm did not hand 财务部 and 张伟 to the chat details" >&2
    exit 1
  fi
  LOG="$CHOOSER_LOG" expect_list "# chooser: back to the contacts page, its conditions gone" \
    "$run: the chooser's conditions after going back" 'UILabel "级别"' 'UILabel "业务"' 'UILabel "选择联系人"'
done

# The runs' screenshots too, each run's folder after the demo's.
SHOT_DIRS=("$RUN/screenshots")
for dir in "$RUN"/runs/*/screenshots; do
  [ -d "$dir" ] && SHOT_DIRS+=("$dir")
done
python3 - "$ROOT/resources/tools" "${SHOT_DIRS[@]}" <<'EOF'
"""Each screenshot decodes, is not blank and differs from the others."""
import hashlib
import multiprocessing
import os
import struct
import sys
import zlib
from array import array
from collections import Counter

sys.path.insert(0, sys.argv[1])
from make_images import decode_png  # noqa: E402  (the bundle generator's PNG reader)

BLANK_SHARE = 0.995  # a picture this much one colour shows nothing


def look(path):
    """(width, height, colours, commonest share, digest) or the decode error."""
    try:
        with open(path, "rb") as f:
            w, h, bpp, rows = decode_png(f.read())
    except (AssertionError, ValueError, zlib.error, struct.error, TypeError, UnboundLocalError) as e:
        return repr(e)
    counts = Counter()
    if bpp == 4:
        # Whole pixels as numbers, counted in C; the alpha byte (the top one)
        # is then dropped, so colours are told apart as before.
        pixels = Counter()
        for row in rows:
            pixels.update(array("I", row))
        for value, n in pixels.items():
            counts[value & 0xFFFFFF] += n
    else:
        for row in rows:
            counts.update(row[x:x + 3] for x in range(0, len(row), bpp))
    share = max(counts.values()) / float(w * h)
    return w, h, len(counts), share, hashlib.sha256(b"".join(rows)).hexdigest()


failures, seen = [], {}
main_folder = sys.argv[2]
main_count = len([n for n in os.listdir(main_folder) if n.endswith(".png")])
if main_count < 4:
    failures.append("only %d screenshots" % main_count)
shots = []
for folder in sys.argv[2:]:
    label = "" if folder == main_folder else os.path.basename(os.path.dirname(folder)) + "/"
    for name in sorted(n for n in os.listdir(folder) if n.endswith(".png")):
        shots.append((label + name, os.path.join(folder, name)))
# The pure-Python decoding is the slow part: one picture per core.
with multiprocessing.Pool() as pool:
    looks = pool.map(look, [path for _, path in shots], chunksize=4)
for (shown, _), result in zip(shots, looks):
    if isinstance(result, str):
        failures.append("%s does not decode: %s" % (shown, result))
        continue
    w, h, colours, share, digest = result
    print("demo-ci: %s %dx%d, %d colours, the commonest on %.1f%%" % (shown, w, h, colours, share * 100))
    if share >= BLANK_SHARE:
        failures.append("%s is blank (%.2f%% one colour)" % (shown, share * 100))
    if digest in seen:
        failures.append("%s is the same picture as %s" % (shown, seen[digest]))
    seen[digest] = shown
for f in failures:
    print("demo-ci: " + f, file=sys.stderr)
sys.exit(1 if failures else 0)
EOF

# Screens of debug and test builds only (scripts/debug-runs), which the
# release demo leaves out, run against this build: the bridge test screen's
# bundle page loaded under tag 101.
DEBUG_RUNS="$BIN/demo-ci-debug-runs"
rm -rf "$DEBUG_RUNS"
if ! UVARLO_DEMO_BIN="$BIN" UVARLO_DEMO_RUN="$DEBUG_RUNS" UVARLO_DEMO_SCRIPT="" \
    UVARLO_DEMO_RUNS="$ROOT/scripts/debug-runs" bash "$ROOT/scripts/demo.sh" >"$BIN/demo-ci-debug-runs.out" 2>&1; then
  echo "demo-ci: the debug screens' run failed:" >&2
  cat "$BIN/demo-ci-debug-runs.out" >&2
  exit 1
fi
DEBUG_LOG="$DEBUG_RUNS/runs/debug-screens/client.log"
if ! LOG="$DEBUG_LOG" shown_after "# web app: the bridge test screen" tree | grep -qF 'UIWebView {0, 0, 375, 667} tag=101' ||
  ! grep -qF "JsObjectCViewController didFinishLoad JS交互测试" "$DEBUG_LOG"; then
  echo "demo-ci: the bridge test screen did not load its bundle page" >&2
  exit 1
fi

# ---- chat-history checks ----
# The history view opened at a hit (scripts/runs/chat-history.uvs): the
# tenth of thirty texts heads the table under the bar's back key and right
# button; its menu offers copy, delete and forward only; pulls past the
# bottom show the held records and past the top the older ones; the back key
# leaves it; "open ChatHistoryView" reaches it by its class name.
HISTORY_LOG="$RUN/runs/chat-history/client.log"
for shot in chat-history-hit chat-history-menu; do
  if [ ! -s "$RUN/runs/chat-history/screenshots/$shot.png" ]; then
    echo "demo-ci: the chat-history run took no $shot.png" >&2
    exit 1
  fi
done
if ! grep -qF "opened the history of 2009 at " "$HISTORY_LOG"; then
  echo "demo-ci: the shell's history row did not open the viewer" >&2
  exit 1
fi
LOG="$HISTORY_LOG" expect_list "# history: opened at the hit" "the viewer at the hit" 'UITableView #3961' \
  '"历史记录第10条"' '"历史记录第16条"' 'UIButton "返回"'
LOG="$HISTORY_LOG" expect_list "# history: the text's menu" "the viewer's menu" 'UIButton "复制"' 'UIButton "删除"' \
  'UIButton "转发"'
if grep -qE 'UIButton "(收藏|更多|撤回)"' <<<"$(LOG="$HISTORY_LOG" list_after "# history: the text's menu")"; then
  echo "demo-ci: the viewer's menu offers a chat-only entry" >&2
  exit 1
fi
LOG="$HISTORY_LOG" expect_list "# history: after the pulls up" "the held records" '"历史记录第29条"'
LOG="$HISTORY_LOG" expect_list "# history: after the pulls down" "the earlier records" '"历史记录第3条"'
if grep -qF 'UITableView #3961' <<<"$(LOG="$HISTORY_LOG" list_after "# history: left")"; then
  echo "demo-ci: the back key did not leave the viewer" >&2
  exit 1
fi
# Registered under its class name, "open" configures it as a hit does.
# (Record 60 is one of the texts; which one depends on the records earlier
# runs on the lane's peer left to other chats.)
LOG="$HISTORY_LOG" expect_list "# history: opened by name" "the viewer opened by name" 'UITableView #3961' \
  'UILabel #600 "历史记录第'

# ---- history media checks ----
# The history view's media, the picture preview and the quick-reply editor
# (scripts/runs/chat-history.uvs): a picture row's tap opens the
# conversation's pictures in the gallery; the preview shows one picture with
# the save key and the album's success; the quick-reply editor refuses an
# empty reply, shows the typed one and closes once it is kept.
HIST_LOG="$RUN/runs/chat-history/client.log"
for shot in picture-preview quick-reply; do
  if [ ! -s "$RUN/runs/chat-history/screenshots/$shot.png" ]; then
    echo "demo-ci: the chat-history run took no $shot.png" >&2
    exit 1
  fi
done
LOG="$HIST_LOG" expect_list "# history media: the gallery of the conversation's pictures" "the history view's gallery" \
  'FGalleryPhotoView' 'UIButton "保存"'
LOG="$HIST_LOG" expect_list "# preview: the one picture" "the picture preview" 'FGalleryPhotoView' 'UIButton "保存"'
LOG="$HIST_LOG" expect_list "# preview: saved to the album" "the album's answer" '"存入相册成功"'
LOG="$HIST_LOG" expect_list "# quick reply: refused empty" "the empty reply" '"不能为空"'
LOG="$HIST_LOG" expect_list "# quick reply: typed" "the typed reply" 'UITextField "开会中稍后回复"' '"最多输入20个字"'
if LOG="$HIST_LOG" list_after "# quick reply: kept and closed" | grep -qF '"自定义回复"'; then
  echo "demo-ci: the quick-reply editor stayed after its reply was confirmed" >&2
  exit 1
fi

# ---- browser checks ----
# The chat-record browser opened by name (scripts/runs/chat-records.uvs):
# its title counts the pages, the last key ends on the last page ("N/N")
# with 门店周会 (the newest) among its rows and the five pager keys; the
# group's icon opens its member list titled with the member count, the
# send key and the members by name (their order follows presence).
BROWSER_LOG="$RUN/runs/chat-records/client.log"
for shot in records-browser 23-member-list; do
  if [ ! -s "$RUN/runs/chat-records/screenshots/$shot.png" ]; then
    echo "demo-ci: the chat-records run took no $shot.png" >&2
    exit 1
  fi
done
LOG="$BROWSER_LOG" expect_list "# browser: page 1" "the browser" '"聊天记录[' 'UIButton #4111' 'UIButton #4114' \
  'UIButton #4115' 'UIButton "返回"'
BROWSER_LAST=$(LOG="$BROWSER_LOG" list_after "# browser: the last page")
if ! grep -qE '"聊天记录\[([0-9]+)/\1\]"' <<<"$BROWSER_LAST"; then
  echo "demo-ci: the browser's last key did not reach the last page:" >&2
  printf '%s\n' "$BROWSER_LAST" >&2
  exit 1
fi
LOG="$BROWSER_LOG" expect_list "# browser: the last page" "the browser's last page" 'UILabel #4102 "门店周会"'
LOG="$BROWSER_LOG" expect_list "# browser: the member list" "the member list" '"门店周会(5)"' 'UIButton "发消息"' \
  'UILabel #4202 "李明"' 'UILabel #4202 "王芳"' 'UILabel #4202 "张伟"' 'UILabel #4202 "刘洋"' 'UILabel #4202 "孙丽"' \
  'UILabel #4203 "门店数字化"'

# ---- record detail checks ----
# The record detail pager (scripts/runs/chat-records.uvs): Oliver Brandt's
# chat, opened from the record browser, shows its newest page under his name
# cut to four characters and "[page/pages]", with the pager's five keys and
# the bar's back and "会话" keys; the first key goes to page 1 and the next
# key to page 2; a long press offers copy and delete only; "会话" opens his
# chat, whose back key leaves the pager's stack for the conversation list.
DETAIL_LOG="$RUN/runs/chat-records/client.log"
for shot in records-detail records-detail-menu; do
  if [ ! -s "$RUN/runs/chat-records/screenshots/$shot.png" ]; then
    echo "demo-ci: the chat-records run took no $shot.png" >&2
    exit 1
  fi
done
LOG="$DETAIL_LOG" expect_list "# record detail: the newest page" "the pager's newest page" 'UITableView #4140' \
  '"记录第25条"' 'UIButton #4141' 'UIButton #4142' 'UIButton #4143' 'UIButton #4144' 'UIButton #4145' \
  'UIButton #4146 "返回"' 'UIButton #4147 "会话"'
# Earlier runs on the lane's peer may have left Oliver more notes: the newest
# page is the last one, whatever their count.
if ! grep -qE 'UILabel "Oliv\.\.\.\[([0-9]+)/\1\]"' <<<"$(LOG="$DETAIL_LOG" list_after "# record detail: the newest page")"; then
  echo "demo-ci: the pager did not open on its last page under the cut name" >&2
  exit 1
fi
LOG="$DETAIL_LOG" expect_list "# record detail: page 1" "the pager's first key" 'UILabel "Oliv...[1/'
LOG="$DETAIL_LOG" expect_list "# record detail: page 2" "the pager's next key" 'UILabel "Oliv...[2/'
LOG="$DETAIL_LOG" expect_list "# record detail: the menu" "the pager's menu" 'UIButton "复制"' 'UIButton "删除"'
if grep -qE 'UIButton "(转发|收藏|更多|撤回)"' <<<"$(LOG="$DETAIL_LOG" list_after "# record detail: the menu")"; then
  echo "demo-ci: the pager's menu offers more than copy and delete" >&2
  exit 1
fi
LOG="$DETAIL_LOG" expect_list "# record detail: the chat" "the pager's way to the chat" 'UILabel "Oliver Brandt"' \
  '"记录第25条"'
for mark in "# record detail: the chat" "# record detail: back at the conversation list"; do
  if grep -qF 'UITableView #4140' <<<"$(LOG="$DETAIL_LOG" list_after "$mark")"; then
    echo "demo-ci: the pager still shows after \"$mark\"" >&2
    exit 1
  fi
done

# ---- record detail media checks ----
# The record detail pager's media (scripts/runs/chat-records.uvs): the
# picture whose small picture the file server holds back is asked for on the
# older address and spins; the clip the older addresses refuse offers the
# retry on its failure button (the message id as its title); the retry
# fetches it and its unplayed mark shows; the first tap takes the mark away
# and plays the clip a second later, not at once; a second tap stops it; a
# picture the older addresses serve opens in the gallery once its tap
# fetched it.
MEDIA_LOG="$RUN/runs/chat-records/client.log"
for shot in 21-record-detail records-detail-voice records-detail-gallery; do
  if [ ! -s "$RUN/runs/chat-records/screenshots/$shot.png" ]; then
    echo "demo-ci: the chat-records run took no $shot.png" >&2
    exit 1
  fi
done
# The client's own lines from the script line FROM up to the next one TO.
media_lines() {
  awk -v from="> $1" -v to="> $2" '$0 == from {on = 1; next} on && $0 == to {exit} on' "$MEDIA_LOG"
}
LOG="$MEDIA_LOG" expect_list "# record detail media: the picture being fetched, the clip's retry" \
  "the pager's media rows" 'IrregularView #400 image:default_pic' 'UIButton #301 "' 'UIButton #500'
if ! grep -q 'autoDownloadSmallPic,' <<<"$(media_lines "tap 周强" "shot 21-record-detail")" ||
  ! grep -q 'downloadFileFail,status 500' <<<"$(media_lines "tap 周强" "shot 21-record-detail")"; then
  echo "demo-ci: the pager did not ask for the small picture and the clip on showing them" >&2
  exit 1
fi
MEDIA_FETCHED="# record detail media: the clip fetched again"
MEDIA_DECODED="# record detail media: the clip decoded, waiting for its second"
MEDIA_PLAYING="# record detail media: the clip playing"
LOG="$MEDIA_LOG" expect_list "$MEDIA_FETCHED" "the fetched clip" 'UIImageView #303 image:new_msg_icon'
LOG="$MEDIA_LOG" expect_list "$MEDIA_PLAYING" "the clip playing" 'UITableView #4140' 'UILabel #502 "8""' \
  'UIButton #4146 "返回"'
LOG="$MEDIA_LOG" expect_not_list "$MEDIA_PLAYING" "the clip playing" 'UIImageView #303'
if grep -qF 'UIButton #301 "' <<<"$(LOG="$MEDIA_LOG" list_after "$MEDIA_FETCHED")"; then
  echo "demo-ci: the retry left the failure button" >&2
  exit 1
fi
if grep -qF 'UIImageView #303' <<<"$(LOG="$MEDIA_LOG" list_after "$MEDIA_DECODED")"; then
  echo "demo-ci: the first playing kept the unplayed mark" >&2
  exit 1
fi
if grep -q 'playAudio amrAudio.wav' <<<"$(media_lines "tap #500:1" "$MEDIA_DECODED")" ||
  ! grep -q 'playAudio amrAudio.wav' <<<"$(media_lines "$MEDIA_DECODED" "$MEDIA_PLAYING")"; then
  echo "demo-ci: the clip did not start a second after the tap" >&2
  exit 1
fi
MEDIA_STOPPED="# record detail media: the clip stopped"
if ! grep -q 'stopPlayAudio demovoice0001.amr' <<<"$(media_lines "$MEDIA_PLAYING" "$MEDIA_STOPPED")"; then
  echo "demo-ci: a second tap did not stop the clip" >&2
  exit 1
fi
# The second picture, fetched on its tap, in the gallery; back on the page,
# its row shows the fetched picture (not the placeholder).
LOG="$MEDIA_LOG" expect_list "# record detail media: the fetched picture in the gallery" "the pager's gallery" \
  'FGalleryPhotoView' 'UIButton "保存"'
if ! grep -q 'downloadFileComplete,200' <<<"$(media_lines "tap #400:2" "shot records-detail-gallery")"; then
  echo "demo-ci: the picture's tap did not fetch it" >&2
  exit 1
fi
MEDIA_BACK="$(LOG="$MEDIA_LOG" list_after "# record detail media: back from the gallery")"
MEDIA_PLACEHOLDERS=$(grep -c 'IrregularView #400 image:default_pic' <<<"$MEDIA_BACK" || true)
if ! grep -qF 'UITableView #4140' <<<"$MEDIA_BACK" || [ "$MEDIA_PLACEHOLDERS" != 1 ]; then
  echo "demo-ci: back from the gallery, the pager does not show the fetched picture" >&2
  exit 1
fi

# ---- history search checks ----
# The search within one conversation (scripts/runs/chat-records.uvs): the
# details' search entry opens it with its bar active over 赵磊's history;
# 盘点 lists his stocktake texts as hit rows (sender, time); a hit opens the
# history view, whose back key returns to the hits; the cancel key goes
# straight back to the chat, not to the details. In the group 门店周会 a
# search for 张伟 lists his two texts (which do not name him) by his name,
# and not 刘洋's.
RECORDS_LOG="$RUN/runs/chat-records/client.log"
for shot in records-history-search-open 22-history-search records-history-hit records-history-search-group; do
  if [ ! -s "$RUN/runs/chat-records/screenshots/$shot.png" ]; then
    echo "demo-ci: the chat-records run took no $shot.png" >&2
    exit 1
  fi
done
LOG="$RECORDS_LOG" expect_list "# history search: opened" "the search over the history" 'UITableView #3971' \
  '"盘点结束后请汇总差异"' 'UINavigationButton "取消"'
LOG="$RECORDS_LOG" expect_list "# history search: the hits" "the search's hits" 'UISearchBar "盘点"' \
  'UILabel #10002 "赵磊"' 'UILabel #10004'
if [ "$(LOG="$RECORDS_LOG" list_after "# history search: the hits" | grep -cF 'UILabel #10002 "赵磊"')" -lt 3 ]; then
  echo "demo-ci: the search for 盘点 did not list 赵磊's three stocktake texts" >&2
  exit 1
fi
LOG="$RECORDS_LOG" expect_list "# history search: the history view at the hit" "the history view at a hit" \
  'UITableView #3961' '"盘点表已经发到群里了"'
LOG="$RECORDS_LOG" expect_list "# history search: back at the hits" "the hits after the history view" \
  'UISearchBar "盘点"' 'UILabel #10002 "赵磊"'
LOG="$RECORDS_LOG" expect_list "# history search: cancelled to the chat" "the chat after cancelling" 'UIButton #3914'
if grep -qE 'UITableView #3971|聊天信息' <<<"$(LOG="$RECORDS_LOG" list_after "# history search: cancelled to the chat")"; then
  echo "demo-ci: cancelling the search did not return straight to the chat" >&2
  exit 1
fi
HS_GROUP_MARK="# history search: a member's messages in a group"
LOG="$RECORDS_LOG" expect_list "$HS_GROUP_MARK" "the group's search by a member's name" 'UISearchBar "张伟"' \
  'UILabel #10002 "张伟"'
HS_GROUP=$(LOG="$RECORDS_LOG" list_after "$HS_GROUP_MARK")
if [ "$(grep -cF 'UILabel #10002 "张伟"' <<<"$HS_GROUP")" -lt 2 ] || grep -qF 'UILabel #10002 "刘洋"' <<<"$HS_GROUP"; then
  echo "demo-ci: the group's search for 张伟 did not list just his texts:" >&2
  printf '%s\n' "$HS_GROUP" >&2
  exit 1
fi
LOG="$RECORDS_LOG" expect_list "# history search: back at the conversation list after the group" \
  "the conversation list after the group's search" "$MAIN_TABS"

# ---- chat records checks ----
# The chat-record list (scripts/runs/chat-records.uvs), from the settings
# tab's general settings: it opens on its newest page ("N/N": first and
# previous on, next and last off; earlier runs on the lane's peer may have
# left more conversations, so N is whatever it is, but more than one), the
# first key goes to page 1 and the last key back; a search for 周 shows the
# colleague's row, which opens his chat; a swipe's delete asks first, with
# the conversation's title, and its cancel keeps the row; the bar's back keys
# return to the conversation list.
CR_LOG="$RUN/runs/chat-records/client.log"
for shot in 20-chat-records records-chat-records-search records-group-list; do
  if [ ! -s "$RUN/runs/chat-records/screenshots/$shot.png" ]; then
    echo "demo-ci: the chat-records run took no $shot.png" >&2
    exit 1
  fi
done
CR_NEWEST=$(LOG="$CR_LOG" list_after "# chat records: the newest page")
if ! grep -qE '^UILabel "([2-9]|[1-9][0-9]+)/\1" ' <<<"$CR_NEWEST"; then
  echo "demo-ci: the chat-record list did not open on its last page of several:" >&2
  printf '%s\n' "$CR_NEWEST" >&2
  exit 1
fi
CR_PAGES=$(grep -oE '^UILabel "[0-9]+/[0-9]+"' <<<"$CR_NEWEST" | head -1 | sed -E 's/.*\/([0-9]+)"/\1/')
# cr_keys MARK STATES: the pager keys first, previous, next, last after MARK
# are on (1) or off (0) as STATES says.
cr_keys() {
  local listed states="" tag
  listed=$(LOG="$CR_LOG" list_after "$1")
  for tag in 1001 1002 1003 1004; do
    if grep -qE "^IMActionButton #$tag \{[^}]*\} disabled$" <<<"$listed"; then states+=0; else states+=1; fi
  done
  if [ "$states" != "$2" ]; then
    echo "demo-ci: the chat-record list's keys after \"$1\" are $states, not $2" >&2
    exit 1
  fi
}
cr_keys "# chat records: the newest page" 1100
LOG="$CR_LOG" expect_list "# chat records: the newest page" "the newest page" '"第8小组例会纪要"'
LOG="$CR_LOG" expect_list "# chat records: page 1" "the first key" "UILabel \"1/$CR_PAGES\""
cr_keys "# chat records: page 1" 0011
LOG="$CR_LOG" expect_list "# chat records: the newest page again" "the last key" "UILabel \"$CR_PAGES/$CR_PAGES\""
LOG="$CR_LOG" expect_list "# chat records: the search results" "the title search" 'UISearchBar "周"' \
  'UITableView {0, 64, 375, 603}' '周强" {68, 77, 247, 24}' 'UIView #104 "全员大会下周三召开" {68, 103' \
  'UINavigationButton "取消"'
LOG="$CR_LOG" expect_list "# chat records: a result's chat" "a result's chat" 'UILabel #202 "周强"' \
  '"全员大会下周三召开"'
LOG="$CR_LOG" expect_list "# chat records: the deletion asked" "the deletion's question" \
  '"删除后将清空该会话的全部聊天记录，确定删除吗？"' 'UIButton "取消"' 'UIButton "确定"'
LOG="$CR_LOG" expect_list "# chat records: back at the conversation list" "the way back" "$MAIN_TABS" '"第8小组例会纪要"'
if grep -qF 'IMActionButton' <<<"$(LOG="$CR_LOG" list_after "# chat records: back at the conversation list")"; then
  echo "demo-ci: the chat-record list still shows after its back keys" >&2
  exit 1
fi

# ---- group list checks ----
# The crew-group list (scripts/runs/chat-records.uvs), opened from the
# conversation list's crew-group row (航班群), which shows as soon as a crew
# group writes: the two crew groups that wrote, under the crew-group title and
# the back key with the unread total; a third crew group writing while it is
# shown joins the list; its back key returns to the conversation list.
LOG="$CR_LOG" expect_list "# group list: the crew-group entry" "the conversation list's crew-group row" '"航班群"'
LOG="$CR_LOG" expect_list "# group list: the crew groups" "the crew-group list" 'UILabel "航班群"' \
  'UILabel #102 "CA1234 机组 今日航班已确认"' 'UILabel #102 "MU5678 机组 明日航班请准备"' 'UIButton "返回('
LOG="$CR_LOG" expect_list "# group list: a third crew group joined while shown" "the refresh by a new message" \
  'UILabel #102 "CZ3456 机组 登机口改为 B12"' 'UILabel #102 "CA1234 机组 今日航班已确认"'
if grep -qF 'UILabel "航班群"' <<<"$(LOG="$CR_LOG" list_after "# group list: back at the conversation list")"; then
  echo "demo-ci: the crew-group list still shows after its back key" >&2
  exit 1
fi

# ---- offline cut checks ----
# A line lost inside the offline phase (scripts/runs/offline-cut.uvs): the
# peer announces three texts of 王芳, delivers two and loses the line. The
# client ends that phase at once (its log line, nothing acknowledged), the
# automatic login alone logs in again, never refusing for unprocessed
# offline messages, and the next phase acknowledges three; the open chat
# shows each text once, in order, and the conversation list is back, ready.
OC_LOG="$RUN/runs/offline-cut/client.log"
expect_shots offline-cut offline-cut-chat offline-cut-list
if grep -qF '未处理的离线消息数量大于0' "$OC_LOG"; then
  echo "demo-ci: the automatic login refused for unprocessed offline messages after the cut" >&2
  exit 1
fi
# The client's steps from the cut phase's count on, one word each, in order.
OC_STEPS=$(awk '/收到离线消息总数,3$/ {print "count"; next}
  /-2，链接断开/ {print "lost"; next}
  /发现用户已经离线了，这时把离线消息清空/ {print "dropped"; next}
  /ApplicationManager::autoLogin/ {print "autologin"; next}
  /发送消息收到应答:.*nRet is 0/ {print "ack"; next}
  /离线消息应答已经发送完毕/ {print "acked"}' "$OC_LOG" | awk '$0 == "count" {on = 1} on' | tr '\n' ' ')
if [ "$OC_STEPS" != "count lost dropped autologin count ack ack ack acked " ]; then
  echo "demo-ci: the offline cut did not go count, loss, drop, automatic login, count, three receipts; it went:" >&2
  echo "$OC_STEPS" >&2
  exit 1
fi
LOG="$OC_LOG" expect_list "# offline cut: the chat holds each text once, in order" "the chat after the offline cut" \
  'UILabel "王芳" {167.5' 'UILabel #600 "断线测试一：库存表已更新"' 'UILabel #600 "断线测试二：请核对本周周报"' \
  'UILabel #600 "断线测试三：明早九点开会"'
OC_CHAT=$(LOG="$OC_LOG" list_after "# offline cut: the chat holds each text once, in order")
OC_LAST=-1
for text in 断线测试一：库存表已更新 断线测试二：请核对本周周报 断线测试三：明早九点开会; do
  rows=$(grep -F "\"$text\"" <<<"$OC_CHAT" || true)
  if [ "$(grep -c . <<<"$rows")" != 1 ]; then
    echo "demo-ci: the chat after the offline cut does not show \"$text\" once:" >&2
    printf '%s\n' "$OC_CHAT" >&2
    exit 1
  fi
  y=$(sed -E 's/.*\{[^,]*, ([0-9.]+),.*/\1/' <<<"$rows")
  if ! awk -v y="$y" -v last="$OC_LAST" 'BEGIN {exit !(y > last)}'; then
    echo "demo-ci: \"$text\" is not below the text before it in the chat after the offline cut" >&2
    exit 1
  fi
  OC_LAST=$y
done
LOG="$OC_LOG" expect_list "# offline cut: back at the conversation list" "the conversation list after the offline cut" \
  "$MAIN_TABS" 'UILabel #102 "王芳"' 'UILabel "消息" {'
if grep -qE '未连接|UIButton #8104' <<<"$(LOG="$OC_LOG" list_after "# offline cut: back at the conversation list")"; then
  echo "demo-ci: the conversation list after the offline cut is not connected or offers to reconnect" >&2
  exit 1
fi

# ---- chat road checks ----
# The chat as a user meets it (scripts/runs/chat-road.uvs). Twelve new
# messages from Oliver, the first mentioning Emma: his row counts them; his
# chat opens under the pin bar (tag 3918) showing the mention, and loads every
# new message, so the bar's tap brings the oldest, the mention, into view and
# the bar goes. A text the server refuses shows its failure mark (301); the
# mark's confirmed tap sends it again and the mark goes. A favourite the
# server refuses is told as failed, never as collected. Sofia's private text
# shows its "点击确认收到" badge; its tap opens it and the read notice starts
# the countdown (304).
ROAD_LOG="$RUN/runs/chat-road/client.log"
LOG="$ROAD_LOG" expect_list "# pin bar: the row with twelve new messages" "Oliver's row" 'UILabel #102 "Oliver Brandt"' \
  'UILabel #101 "12"'
LOG="$ROAD_LOG" expect_list "# pin bar: the mention pinned over twelve new messages" "the pin bar" \
  'UIButton #3918 "Oliver Brandt:@Emma Schulz 请核对北区门店库存表"' 'UILabel #600 "第12条：全部门店已盘点"'
LOG="$ROAD_LOG" expect_list "# pin bar: the mention shown" "the pinned mention's row" \
  'UILabel #600 "@Emma Schulz 请核对北区门店库存表"'
LOG="$ROAD_LOG" expect_not_list "# pin bar: the mention shown" "the pin bar after its tap" 'UIButton #3918'
LOG="$ROAD_LOG" expect_list "# refused: the failure mark" "the refused text" 'UILabel #600 "库存表今天能发我吗？"' \
  'UIImageView #301 image:send_fail'
LOG="$ROAD_LOG" expect_list "# refused: sent again from its mark" "the resent text" 'UILabel #600 "库存表今天能发我吗？"'
LOG="$ROAD_LOG" expect_not_list "# refused: sent again from its mark" "the resent text" 'image:send_fail'
LOG="$ROAD_LOG" expect_list "# favourite: refused" "the refused favourite" 'UILabel "收藏失败，请稍后重试"'
LOG="$ROAD_LOG" expect_not_list "# favourite: refused" "the refused favourite" '已收藏'
LOG="$ROAD_LOG" expect_list "# private: closed, with its badge" "the closed private text" \
  'UILabel #600 "只给你看：新品价格下周一公布"' 'UILabel #911 "点击确认收到"'
LOG="$ROAD_LOG" expect_list "# private: opened from its badge" "the private text opened by its badge" \
  'UILabel #600 "只给你看：新品价格下周一公布"' 'UILabel #304 "'
LOG="$ROAD_LOG" expect_not_list "# private: opened from its badge" "the private text opened by its badge" '点击确认收到'

# ---- business-shell checks ----
# The business sub-app from the grid (scripts/runs/business-shell.uvs): the
# conversation list's search key where its own list puts it (the app-wide
# spacer is for single items only); the add-app list shows 企业应用 with its
# add key; the staff home its title, its six module buttons and its own 返回
# behind the spacer, flush with the bar's edge as on the phone (16 − 16); the
# salary home (its lock) pushed under the container's
# 返回 (100 wide, 16 − 6 from the edge); 返回 back on the staff home; the
# sub-app gone after its 返回, the me tab it was opened from shown again (its
# title, the grid's 企业应用 and 编辑).
BUSINESS_LOG="$RUN/runs/business-shell/client.log"
expect_shots business-shell nav-margins-conversations business-add-app staff-home business-left
LOG="$BUSINESS_LOG" expect_list "# business: the conversation list's bar" "the conversation list's bar" \
  'UIButton {325, 20, 46, 44}' 'UILabel "消息" {167.5, 27.5' 'UITextField {8, 72, 359, 28}' \
  'UILabel #102 "文件传输助手"' 'UILabel #102 "王芳"' 'UILabel #102 "张伟"'
LOG="$BUSINESS_LOG" expect_list "# business: the add-app list" "the add-app list" 'UILabel "添加应用"' \
  'UILabel "企业应用" {76, 241, 195, 22}' 'UIButton {285, 249, 70, 30}'
LOG="$BUSINESS_LOG" expect_list "# business: the staff home" "the staff home" 'UILabel "VESK企业应用"' \
  'UIButton #1 "360评估"' 'UIButton #2 "奖惩"' 'UIButton #3 "提成收入"' 'UIButton #4 "专项任务"' \
  'UIButton #5 "绩效考核"' 'UIButton #6 "工资"' 'UIButton "返回" {0, 31.5, 60, 21}'
LOG="$BUSINESS_LOG" expect_list "# business: the salary home pushed" "the salary home" \
  'UILabel "请 输 入 IM 登 陆 密 码"' 'UIButton "下 一 步"' 'UIButton "返回" {10, 31.5, 100, 21}'
LOG="$BUSINESS_LOG" expect_list "# business: popped to the staff home" "the staff home again" 'UILabel "VESK企业应用"' \
  'UIButton #6 "工资"'
LOG="$BUSINESS_LOG" expect_list "# business: the sub-app left" "the messenger after the sub-app" "$MAIN_TABS"
LOG="$BUSINESS_LOG" expect_not_list "# business: the sub-app left" "the messenger after the sub-app" 'VESK企业应用'
LOG="$BUSINESS_LOG" expect_list "# business: the sub-app left" "the me tab after the sub-app" \
  'UILabel "我的" {167.5, 27.5, 40, 29}' 'UILabel #302 "企业应用"' 'UILabel "编辑"'

# ---- news-activity checks ----
# The news centre from the grid (scripts/runs/news-activity.uvs): the root's
# three channel buttons by their tags; the activity centre's 12月 section
# header under the banner, over its rows; an activity's page with 活动报名
# and its 9999 likes over the bottom bar, 1万 after the like; the sign-up
# page handed to the system; 篮球's four results ending in the footer's
# line; the bar again with the earlier search under the field and its clear
# button; the result's page; the menu's four rows beside the home screen slid
# aside and scaled, then the home screen back in place.
NEWS_LOG="$RUN/runs/news-activity/client.log"
expect_shots news-activity news-root activity-centre activity-detail search-bar-history activity-search slide-menu-open
LOG="$NEWS_LOG" expect_list "# news: the root" "the news centre's root" 'UILabel "VESK资讯"' \
  'UIButton #1345 "活动中心" {12, 76, 351, 140.4}' 'UIButton #1346 "新闻中心" {12, 228.4, 117, 117}' \
  'UIButton #1347 "视频中心" {129, 228.4, 117, 117}'
LOG="$NEWS_LOG" expect_list "# news: the activity centre" "the activity centre" 'UILabel "12月" {12, 264, 300, 19}' \
  'UILabel "12月篮球友谊赛（第1场）" {102, 294, 261, 20}' 'UILabel "篮球友谊赛：报名开放中，欢迎同事参加。"' \
  'UILabel "活动中心"'
LOG="$NEWS_LOG" expect_list "# news: the activity's page" "the activity's page" \
  'UIButton "活动报名" {0, 623, 247.5, 44}' 'UIButton "9999" {247.5, 623, 127.5, 44}'
LOG="$NEWS_LOG" expect_list "# news: liked" "the liked activity" 'UIButton "1万" {247.5, 623, 127.5, 44}'
if ! grep -q 'VeskActivityDetailController activityJump: sign-up page opened' "$NEWS_LOG"; then
  echo "demo-ci: the news run's sign-up page was not handed to the system" >&2
  exit 1
fi
LOG="$NEWS_LOG" expect_list "# news: the first results" "the activity search's results" 'UILabel "篮球" {56, 24, 303, 32}' \
  'UILabel "12月篮球友谊赛（第1场）" {102, 70, 261, 20}' 'UILabel "9月篮球友谊赛（第22场）"' 'UILabel "没有更多了"'
LOG="$NEWS_LOG" expect_not_list "# news: the first results" "the activity search's results" '读书分享会'
LOG="$NEWS_LOG" expect_list "# news: the search bar with its history" "the search bar with its history" \
  'UITableView {8, 62, 359, 88}' 'UILabel "篮球" {54, 74.5, 298, 19}' 'UIButton "清除搜索记录" {8, 106, 359, 44}' \
  'UIButton "取消"'
LOG="$NEWS_LOG" expect_list "# news: the results" "the search from the history" 'UILabel "篮球" {56, 24, 303, 32}' \
  'UILabel "11月篮球友谊赛（第8场）"' 'UILabel "没有更多了"'
LOG="$NEWS_LOG" expect_list "# news: the result's page" "the result's page" 'UIButton "活动报名"' 'UIButton "1万"'
LOG="$NEWS_LOG" expect_list "# news: the menu open" "the open slide menu" 'UILabel "活动中心" {15, 180, 182, 44}' \
  'UILabel "新闻中心" {15, 224, 182, 44}' 'UILabel "视频中心" {15, 268, 182, 44}' 'UILabel " 主页 " {15, 312, 182, 44}' \
  'UILabel "VESK资讯" {293, '
LOG="$NEWS_LOG" expect_list "# news: the menu closed" "the closed slide menu" 'UILabel "VESK资讯" {60, 20, 255, 44}' \
  'UIButton #1345 "活动中心" {12, 76, 351, 140.4}'

# ---- list road checks ----
# The conversation list as a user meets it (scripts/runs/list-road.uvs). 陈静's
# private text, stored while the login's directory is being saved, is listed
# under her name, not her id. Emma's reply to Oliver puts his row on top
# (rows by their y) with the reply as its summary (#104), above 周强's newer
# message. 孙丽's history opened at 旧26 pages the older records while three
# new ones arrive: 旧15 and 旧16 each shown once, no text twice; the next page
# reaches 旧05. Oliver's schedule sent while Emma is on the me tab is told in
# a banner (3977) there, and the me tab ("我的" in the bar) stays after it.
ROAD_LOG="$RUN/runs/list-road/client.log"
expect_shots list-road list-road-private-named list-road-sent list-road-history-older list-road-schedule-told
LOG="$ROAD_LOG" expect_list "# list road: the private row named after the directory" "the private row's name" \
  'UILabel #102 "陈静"'
LOG="$ROAD_LOG" expect_not_list "# list road: the private row named after the directory" "the private row's name" \
  'UILabel #102 "2005"'
# The topmost row of the list after MARK: "y title summary".
top_list_row() {
  LOG="$ROAD_LOG" list_after "$1" | awk '
    /^UITableViewCell \{/ {y = $3; sub(",", "", y); rows[y] = ""}
    /^UILabel #102 "/ {t = $0; sub(/^UILabel #102 "/, "", t); sub(/" \{.*/, "", t); title[y] = t}
    /^UIView #104 "/ {b = $0; sub(/^UIView #104 "/, "", b); sub(/" \{.*/, "", b); body[y] = b}
    END {for (y in rows) print y, title[y], body[y]}' | sort -n | head -1
}
sent_top=$(top_list_row "# list road: the sent text's row on top")
LOG="$ROAD_LOG" asserted "# list road: the sent text's row on top"
case "$sent_top" in
  *" Oliver Brandt 收到，我下午看") ;;
  *)
    echo "demo-ci: list-road: the sent text's row is not on top with the text as its summary; the top row is: $sent_top" >&2
    LOG="$ROAD_LOG" list_after "# list road: the sent text's row on top" >&2
    exit 1
    ;;
esac
LOG="$ROAD_LOG" expect_list "# list road: the older page under the arrivals" "the older page" \
  'UILabel #600 "旧15"' 'UILabel #600 "旧16"'
twice=$(LOG="$ROAD_LOG" list_after "# list road: the older page under the arrivals" | grep -o '^UILabel #600 "[^"]*"' |
  sort | uniq -d)
if [ -n "$twice" ]; then
  echo "demo-ci: list-road: the history view shows a record twice after the older page: $twice" >&2
  exit 1
fi
LOG="$ROAD_LOG" expect_list "# list road: the oldest page" "the oldest page" 'UILabel #600 "旧05"'
LOG="$ROAD_LOG" expect_list "# list road: the schedule told on the me tab" "the schedule told on the me tab" \
  'UILabel #3977 "您收到来自Oliver Brandt的日程' 'UILabel "我的" {167.5, 27.5,'
LOG="$ROAD_LOG" expect_list "# list road: still the me tab" "the me tab after the schedule" 'UILabel "我的" {167.5, 27.5,'
LOG="$ROAD_LOG" expect_not_list "# list road: still the me tab" "the me tab after the schedule" 'UILabel #102 "Oliver Brandt"'

# ---- screens-road checks ----
# Screens reached the way a user reaches them (scripts/runs/screens-road.uvs
# on the me tab's grid): the grid's schedule entry opens the schedule
# assistant, where the new schedule is listed; the profile's 修改密码 row
# opens the password screen, the new password logs in after logging out
# (and the old one is set back); the store operations department shows its
# colleagues online (on a computer), away and offline as the demo company
# says; the tree's special picker has its filter button beside the search
# bar; an app's row shows its unread pushes, and its push screen's back key
# the same unread total as the chats tab. The demo's new group shows its
# invitation notice below the rename bar.
ROAD_LOG="$RUN/runs/screens-road/client.log"
expect_shots screens-road road-me-grid road-schedule-month road-schedule-created road-password \
  road-new-password-login road-presence road-picker-filter road-app-row road-app-pushes
LOG="$ROAD_LOG" expect_list "# road: the grid me tab with its schedule entry" "the grid's schedule entry" \
  'UILabel "日程助手"' 'UILabel "文件助手"'
LOG="$ROAD_LOG" expect_list "# road: the schedule assistant opened from the me tab" "the schedule assistant" \
  'UILabel "日程助手"' '"新建日程"'
LOG="$ROAD_LOG" expect_list "# road: the new schedule in the month" "the new schedule listed" 'UILabel #3 "路演彩排"'
LOG="$ROAD_LOG" expect_list "# road: the password screen, reached from the profile" "the password screen" \
  'UILabel "修改密码"' 'UITextField "••••••••" {20, 63,' 'UITextField "••••••••" {20, 153,'
LOG="$ROAD_LOG" expect_list "# road: back at the profile after the change" "the accepted change" 'UILabel "个人资料"'
LOG="$ROAD_LOG" expect_list "# road: logged in with the new password" "the login with the new password" "$MAIN_TABS" \
  'UILabel "消息" {167.5, 27.5' 'UILabel #102 "文件传输助手"' 'UILabel #102 "王芳"' 'UILabel #102 "张伟"'
LOG="$ROAD_LOG" expect_not_list "# road: logged in with the new password" "the login with the new password" \
  'UIButton #13 "登录"'
LOG="$ROAD_LOG" expect_list "# road: the password changed back" "the password set back" 'UILabel "个人资料"'
if grep -q '旧密码错误\|修改失败' "$ROAD_LOG"; then
  echo "demo-ci: screens-road: a password change was refused" >&2
  exit 1
fi
LOG="$ROAD_LOG" expect_list "# road: the store operations department's presence" "the colleagues' presence" \
  'UIImageView #1002 image:pc_login' 'UIImageView #1001 image:status_leave' 'UIImageView #1003 image:offline_icon'
# The special picker's 筛选 button at the screen's right, beside the search
# bar: the search field ends where the button starts.
LOG="$ROAD_LOG" expect_list "# road: the special picker's filter button" "the picker's filter button" \
  'UIButton "筛选" {320, 64, 55, 40}'
ROAD_FIELD_END=$(LOG="$ROAD_LOG" list_after "# road: the special picker's filter button" |
  sed -n 's/^UITextField[^{]*{\([0-9.]*\), [0-9.]*, \([0-9.]*\), .*/\1 \2/p' | head -1 | awk '{print $1 + $2}')
if [ -z "$ROAD_FIELD_END" ] || ! awk -v end="$ROAD_FIELD_END" 'BEGIN { exit !(end <= 320) }'; then
  echo "demo-ci: screens-road: the picker's search field runs under its filter button (ends at ${ROAD_FIELD_END:-?})" >&2
  exit 1
fi
# The demo's new group: its invitation notice lies below the rename bar,
# not under it.
GROUP_BAR_END=$(list_after "shot group-chat-created" |
  sed -n 's/^UIButton #3908 "修改群名称" {[0-9.]*, \([0-9.]*\), [0-9.]*, \([0-9.]*\)}.*/\1 \2/p' | head -1 |
  awk '{print $1 + $2}')
GROUP_NOTICE_TOP=$(list_after "shot group-chat-created" | grep -F '你邀请Oliver Brandt,Emma Schulz加入了群聊' |
  sed -n 's/.*{[0-9.-]*, \([0-9.-]*\), .*/\1/p' | head -1)
if [ -z "$GROUP_BAR_END" ] || [ -z "$GROUP_NOTICE_TOP" ] ||
  ! awk -v bar="$GROUP_BAR_END" -v top="$GROUP_NOTICE_TOP" 'BEGIN { exit !(top >= bar) }'; then
  echo "demo-ci: screens-road: the new group's notice (top ${GROUP_NOTICE_TOP:-?}) lies under the rename bar (to ${GROUP_BAR_END:-?})" >&2
  exit 1
fi
LOG="$ROAD_LOG" expect_list "# road: the app's row in the chats list" "the app's row" 'UILabel #102 "门店巡检"'
# Its logo is the app's picture (stored under a hashed name), no person's.
if ! LOG="$ROAD_LOG" list_after "# road: the app's row in the chats list" | grep -B4 'UILabel #102 "门店巡检"' |
    grep -qE 'UIImageView #999 image:[0-9A-F]{32} '; then
  echo "demo-ci: screens-road: the app's row does not show the app's logo" >&2
  exit 1
fi
# The app row's badge shows its two pushes; the push screen's back key the
# chats tab's unread total (the messages; the pushes are not among them).
if ! LOG="$ROAD_LOG" list_after "# road: the app's row in the chats list" | grep -A6 'UILabel #102 "门店巡检"' |
    grep -qF 'UILabel #101 "2"' &&
  ! LOG="$ROAD_LOG" list_after "# road: the app's row in the chats list" | grep -B6 'UILabel #102 "门店巡检"' |
    grep -qF 'UILabel #101 "2"'; then
  echo "demo-ci: screens-road: the app's row does not show its two unread pushes" >&2
  exit 1
fi
# The chats tab's badge: the last count label on the tab bar (y 600 and more).
ROAD_TOTAL=$(LOG="$ROAD_LOG" list_after "# road: the app's row in the chats list" |
  sed -n 's/^UILabel #101 "\([0-9][0-9]*\)" {[0-9.]*, 6[0-9][0-9], .*/\1/p' | tail -1)
if [ -z "$ROAD_TOTAL" ] ||
  ! grep -qF "\"返回($ROAD_TOTAL)\"" <<<"$(LOG="$ROAD_LOG" list_after "# road: the app's push screen")"; then
  echo "demo-ci: screens-road: the push screen's back key does not count the chats tab's $ROAD_TOTAL unread:" >&2
  LOG="$ROAD_LOG" list_after "# road: the app's push screen" | grep -F '返回' >&2 || true
  exit 1
fi
LOG="$ROAD_LOG" expect_list "# road: the app's push screen" "the app's push cards" 'UILabel "门店巡检" {147.5' \
  'UILabel "门店巡检待处理"' 'UILabel "华东区 3 家门店今日待巡检"' 'UILabel "报销单待审批"' 'UIButton "返回('
# The airline runs' form has the user's code filled after their fresh login.
for run in airline airline-414; do
  LOG="$RUN/runs/$run/client.log" expect_list "# airline: the form with two photos" "$run: the code filled" \
    'UITextField #204 "demo"'
done

# ---- no secrets in the logs ----
# No log line of the demo or of any scripted run carries a login token of the
# fixture, a file token as a request's "token=" value (addresses are logged
# with ***), or a colleague's employee code as a word (the pickers log ids and
# counts). Client lines only: each begins with its time.
if ! python3 - "$ROOT/testpeer/fixtures/demo.json" "$RUN" <<'EOF'
import json, pathlib, re, sys
fixture = json.load(open(sys.argv[1], encoding="utf-8"))
logins = [a["token"] for a in fixture["accounts"]]
files = [f["token"] for f in fixture["fileServer"]["files"]]
# The signed-in accounts' own codes name them at login; the others are
# colleagues' codes.
own = {a["account"] for a in fixture["accounts"]}
codes = [e["code"] for e in fixture["organisation"]["employees"] if e["code"] not in own]
client_line = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ")
query_token = re.compile(r"[?&]token=(?!\*\*\*)[^&\s]+")
found = []
for log in sorted(pathlib.Path(sys.argv[2]).glob("**/client.log")):
    for number, line in enumerate(log.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        if not client_line.match(line):
            continue
        hits = [t for t in logins if t in line]
        hits += [m.group(0) for m in query_token.finditer(line) if any(f in m.group(0) for f in files)]
        hits += [c for c in codes if re.search(r"(?<![A-Za-z0-9_.@/-])" + re.escape(c) + r"(?![A-Za-z0-9_.@/-])", line)]
        if hits:
            found.append(f"{log}:{number}: {', '.join(hits)}")
for f in found[:20]:
    print("demo-ci: secret in a log line: " + f, file=sys.stderr)
sys.exit(1 if found else 0)
EOF
then
  echo "demo-ci: a run's log carries a token or an employee code" >&2
  exit 1
fi

# ---- chat-paths checks ----
# Roads through the chat (scripts/runs/chat-paths.uvs): 周强's chat of
# twenty-five texts opens on its newest under the jump bar, and pulls past
# the top load the older pages until the first text heads the table; 陈静's
# private conversation (its row with the private logo) opens with the text
# behind its badge and the private chat's notice and keys, and the badge's
# tap starts the countdown; 赵磊's web address is a link whose tap opens the
# page the peer serves on the web screen, titled by the page.
PATHS_LOG="$RUN/runs/chat-paths/client.log"
LOG="$PATHS_LOG" expect_list "shot chat-paths-newest" "the long chat's newest page" 'UILabel "周强" {167.5' \
  'UILabel #600 "旧消息第25条"' 'UILabel #600 "旧消息第20条"' 'UIButton #3918 "点击跳转到第一条新消息"'
LOG="$PATHS_LOG" expect_not_list "shot chat-paths-newest" "the long chat's newest page" '"旧消息第15条"'
LOG="$PATHS_LOG" expect_list "shot chat-paths-oldest" "the long chat paged to its oldest" 'UILabel "周强" {167.5' \
  'UILabel #600 "旧消息第1条"' 'UILabel #600 "旧消息第2条"'
PATHS_TOP=$(LOG="$PATHS_LOG" list_after "shot chat-paths-oldest" |
  sed -n 's/^UILabel #600 "\([^"]*\)" {[0-9.]*, \([0-9.-]*\),.*/\2 \1/p' | sort -n | head -1)
if [ "${PATHS_TOP#* }" != 旧消息第1条 ]; then
  echo "demo-ci: chat-paths: the first text does not head the table after the pulls (the top row is: $PATHS_TOP)" >&2
  exit 1
fi
if ! LOG="$PATHS_LOG" list_after "# private: the row with the private logo" | grep -A4 -F 'UIImageView #999 image:female_encrypt' |
    grep -qF 'UILabel #102 "陈静"'; then
  echo "demo-ci: chat-paths: 陈静's conversation row does not show the private logo" >&2
  exit 1
fi
LOG="$PATHS_LOG" expect_list "shot chat-paths-private" "the private chat" 'UILabel "陈静" {167.5' \
  'UIImageView #999 image:female_encrypt' 'UILabel #600 "季度奖金名单我单独发给你，请勿外传。"' \
  'UILabel #911 "点击确认收到"' 'UILabel #901 "消息已读后自动销毁' 'UIButton "视频"'
LOG="$PATHS_LOG" expect_not_list "shot chat-paths-private" "the private chat's keys" 'UIButton "文件"' 'UIButton "回执"'
LOG="$PATHS_LOG" expect_list "shot chat-paths-private-read" "the private text read" \
  'UILabel #600 "季度奖金名单我单独发给你，请勿外传。"' 'UILabel #304 "'
LOG="$PATHS_LOG" expect_not_list "shot chat-paths-private-read" "the private text read" 点击确认收到
LOG="$PATHS_LOG" expect_list "shot chat-paths-link" "the web address as a link" 'UILabel "赵磊" {167.5' \
  'OHAttributedLabel "http://127.0.0.1:' '/apps/patrol/index.html '
LOG="$PATHS_LOG" expect_list "shot chat-paths-web-page" "the linked page" 'UILabel "门店巡检" {147.5, 27.5' \
  'UIButton "返回"' 'UIButton {325, 20, 46, 44}'
if ! grep -qF 'openDasKelHtml5: opening a page on the web screen' "$PATHS_LOG"; then
  echo "demo-ci: chat-paths: the link did not open the web screen" >&2
  exit 1
fi
LOG="$PATHS_LOG" expect_list "# link: back in the chat" "the chat after the page" 'OHAttributedLabel "http://127.0.0.1:'

# ---- exam-income checks ----
# The staff home's examination, commission and rewards modules
# (scripts/runs/exam-income.uvs): last December's ranking with the yellow
# place, its rows and the graph's 80分 bubble; the year list reaching 2016;
# 2016 上半年 with its own position's rows (5/25, 业绩 opened with its task and
# result, the red line's value) and not the earlier period's; today's card
# (128.5元, 80%), its categories (a null fee empty, 12.5 as 12.50) and the
# month page's encouragement; the day picker over the detail titled 按天查询;
# the day's goods lines (a fee of 3 as 3.00, an empty one as 0) with the
# picker gone; the filter's ranges; the first page's months newest first
# with their amounts and states; the bonus entry's detail.
EXAM_LOG="$RUN/runs/exam-income/client.log"
expect_shots exam-income examination examination-periods examination-expanded commission day-picker \
  commission-detail rewards-filter rewards reward-detail
LOG="$EXAM_LOG" expect_list "shot examination" "the examination" 'UILabel "考 核"' 'UIButton #1 "12 月"' \
  'UILabel "门店店长"' 'UILabel "3/25"' 'UILabel "名"' 'UILabel "得分 53"' 'UILabel "权重 70%"' 'UILabel "排名 3"' \
  'UILabel "得分 27"' 'UILabel "红线管理"' 'UILabel "暂无"' 'UILabel "80分"'
LOG="$EXAM_LOG" expect_list "shot examination-periods" "the year list" 'UITableView {0, 105, 375, 305}' \
  'UILabel "2016 年"' 'UILabel "2017 年"'
LOG="$EXAM_LOG" expect_list "shot examination-expanded" "2016 上半年 with 业绩 opened" 'UIButton "2016 年"' \
  'UIButton #1 "上半年"' 'UILabel "5/25"' 'UILabel "半年销售额"' 'UILabel "任务 180万"' 'UILabel "实际达成 176万"' \
  'UILabel "得分 60"' 'UILabel " 迟到1次"' 'UILabel "86分"'
LOG="$EXAM_LOG" expect_not_list "shot examination-expanded" "2016 上半年" '"3/25"' '"得分 53"' '"80分"'
LOG="$EXAM_LOG" expect_list "shot commission" "the commission overview" 'UILabel "我的提奖"' 'UILabel "今日已赚"' \
  'UILabel "128.5元"' 'UILabel "超过了全国 80% 的同事"' 'UILabel "收入明细"' 'UILabel "家电促销费"' 'UILabel "12.50"' \
  'UILabel "新品推广费"' 'UILabel "116.00"' 'UILabel "我这个月还没有开张呢 ... 要加油了!"'
LOG="$EXAM_LOG" expect_list "shot day-picker" "the day picker" 'UILabel "按天查询"' 'UIDatePicker #100 {0, 346, 375, 216}' \
  'UILabel "设置日期" {0, 306, 375, 40}' 'UIButton "取消"' 'UIButton #1 "确定"' 'UILabel "销售数量"'
LOG="$EXAM_LOG" expect_list "shot commission-detail" "the day's goods lines" 'UILabel "按天查询"' \
  'UILabel "电饭煲 IH 智能款"' 'UILabel "710.00"' 'UILabel "      2"' 'UILabel "3.00"' 'UILabel "空气净化器"' 'UILabel "0"'
LOG="$EXAM_LOG" expect_not_list "shot commission-detail" "the day's goods lines" 'UIDatePicker'
LOG="$EXAM_LOG" expect_list "shot rewards-filter" "the filter" 'UILabel "筛  选"' 'UIButton "近一个月"' \
  'UIButton #1 "近三个月"' 'UIButton #2 "近半年"' 'UILabel "至"' 'UIButton "清 空"'
LOG="$EXAM_LOG" expect_list "shot rewards" "the rewards list" 'UILabel "奖  罚"' 'UIButton "全 部"' 'UIButton #3 "奖 金"' \
  'UILabel "2018年05月"' 'UILabel "2018年03月"' 'UILabel "2017年12月"' 'UILabel "300.00"' 'UILabel "-50.00"' \
  'UILabel "0.00"' 'UILabel "来源：月度销售冠军"' 'UILabel "已执行"' 'UILabel "未执行"' 'UILabel "2018/05"'
LOG="$EXAM_LOG" expect_list "shot reward-detail" "the bonus's detail" 'UILabel "奖金详情"' 'UILabel "300.00"' \
  'UILabel "文件编号"' 'UILabel "VESK-2018-051"' 'UILabel "关于五月销售竞赛奖励的通知"' 'UILabel "奖金原因"' \
  'UILabel "月度销售冠军"' 'UILabel "奖金类别"' 'UILabel "绩效奖罚"' 'UILabel "2018/05"'

# ---- fair checks ----
# The purchase fair from the grid (scripts/runs/fair.uvs): 内购会 in the
# add-app list; its tile on the grid with the peer's count 3; the home's two
# rows with 3个 on 分享入场券; the three fairs with their share counts; the
# sheet's panel (223 high at x 7) with its prompt line, picture buttons and
# cancel; the share to WeChat chat in the log with the fair's page address
# crediting the user; the home and the grid with the count gone; the scanner
# with its hint; the toasts of a ticket, the same code held (no second
# check), the ticket again (refused), another ticket (+2) and an unknown one.
FAIR_LOG="$RUN/runs/fair/client.log"
expect_shots fair fair-grid fair-home fair-tickets fair-share-sheet fair-scanner fair-toast
LOG="$FAIR_LOG" expect_list "# fair: the add-app list" "the add-app list" 'UILabel "内购会" {76, 241, 195, 22}' \
  'UILabel "添加应用"'
LOG="$FAIR_LOG" expect_list "# fair: the grid with the count" "the grid's fair tile" 'UILabel #302 "内购会" {0, 311.25' \
  'UILabel #101 "3" {51.75, 271.5, 20, 20}'
LOG="$FAIR_LOG" expect_list "# fair: the home" "the fair's home" 'UILabel "分享入场券" {75, 80, 192, 22}' \
  'UILabel "分享越多，提成越多"' 'UILabel "3个" {267, 91, 65, 21}' 'UILabel "核销入场券" {75, 155, 192, 22}' \
  'UILabel "凭票入场，扫码核销"' 'UILabel "内购会" {157.5, 27.5'
LOG="$FAIR_LOG" expect_list "# fair: the tickets" "the ticket list" 'UILabel "VESK家电内购会" {15, 306, 245, 22}' \
  'UILabel "已经分享12人"' 'UILabel "VESK服饰内购会"' 'UILabel "已经分享3人"' 'UILabel "VESK食品内购会"' \
  'UILabel "已经分享0人"' 'UIButton "分享" {275, 312, 85, 34}' 'UILabel "分享入场券" {137.5, 27.5'
LOG="$FAIR_LOG" expect_list "# fair: the share sheet" "the share sheet" 'ActionSheetView {0, 0, 375, 667}' \
  'UIView {7, 444, 361, 223}' 'UILabel "分享给朋友" {7, 444, 361, 45}' 'ActionButton #200 {98.6' 'ActionButton #201 {220.3' \
  'UIButton "取消" {7, 610, 361, 50}'
LOG="$FAIR_LOG" expect_not_list "# fair: shared" "the sheet after the choice" 'ActionSheetView' '分享给朋友'
if ! grep -qE '^share kit: web page to wechat-session "VESK家电内购会" http://127\.0\.0\.1:[0-9]+/vesk-qrm-web/internal_purchase\?id=7&introducer_code=2001 thumbnail ' "$FAIR_LOG"; then
  echo "demo-ci: fair: the first target did not share the ticket page to WeChat chat" >&2
  exit 1
fi
LOG="$FAIR_LOG" expect_list "# fair: the home after the list" "the home after the list" 'UILabel "分享入场券" {75, 80'
LOG="$FAIR_LOG" expect_not_list "# fair: the home after the list" "the home after the list" '个"'
LOG="$FAIR_LOG" expect_list "# fair: the grid after the list" "the grid after the list" 'UILabel #302 "内购会" {0, 311.25'
LOG="$FAIR_LOG" expect_not_list "# fair: the grid after the list" "the grid after the list" 'UILabel #101 "3" {51.75, 271.5'
LOG="$FAIR_LOG" expect_list "# fair: the scanner" "the scanner" 'UILabel "将入场券二维码放入框内，即可自动扫描" {0, 474.5, 375, 20}' \
  'UILabel "核销入场券" {137.5, 27.5'
LOG="$FAIR_LOG" expect_list "# fair: the first ticket" "the first ticket's toast" 'UILabel "核销成功+1!" {60, 533.5, 255, 40}'
LOG="$FAIR_LOG" expect_not_list "# fair: the same code held" "the same code held" '核销成功' '入场券已核销'
LOG="$FAIR_LOG" expect_list "# fair: the ticket again" "the ticket again" 'UILabel "入场券已核销" {60, 533.5, 255, 40}'
LOG="$FAIR_LOG" expect_list "# fair: the second ticket" "the second ticket's toast" 'UILabel "核销成功+2!" {60, 533.5'
LOG="$FAIR_LOG" expect_list "# fair: an unknown ticket" "the unknown ticket's toast" 'UILabel "无效的入场券" {60, 533.5'
if [ "$(grep -c 'system sound: play [0-9]* scanVoice.mp3' "$FAIR_LOG")" != 4 ]; then
  echo "demo-ci: fair: the scanner did not play its sound once for each of the four checks" >&2
  exit 1
fi

# ---- evaluation checks ----
# The 360-degree evaluation from the staff home (scripts/runs/evaluation.uvs):
# the menu's three rows; the three tasks with their done counts and start
# dates; the expired task's notice over the list; the open task's first
# question back after the save (1/4, no 上一题, the options highest first,
# the colleagues' rows under 为 4 人打分, 保存 on the bar); the comment page
# with the saved comment and the others' empty boxes with both hints; the
# unscored third question turned to, both buttons shown; the errorcode
# commit's text with the page kept; the result (4.0 分, 4 分, the comment) and
# the task list with the task done; the made list's first page (an unknown
# evaluation time, the pull-up footer below the rows); the obtained list cut
# into date, initiator and colleagues (an empty title as 对等人的评价) with
# 3.75 as 3.8 分; the obtained radar with 题目 3 chosen (3 分, 3.75 分, 0 分).
# evaluation-320 and evaluation-414: the first question at those widths, its
# parts scaled.
EVAL_LOG="$RUN/runs/evaluation/client.log"
expect_shots evaluation evaluation-menu evaluation-tasks evaluation-question evaluation-comments evaluation-result \
  evaluation-made evaluation-obtained-radar
LOG="$EVAL_LOG" expect_list "shot evaluation-menu" "the evaluation menu" 'UILabel "360 评价"' \
  'UILabel "我得到的评价" {46, 80.5' 'UILabel "我做出的评价" {46, 135.5' 'UILabel "我的评价任务" {46, 190.5'
LOG="$EVAL_LOG" expect_list "shot evaluation-tasks" "the tasks" 'UILabel "我的评价任务" {137.5' \
  'UILabel "2018年第二季度门店360评价" {10, 120' 'UILabel "完成人数 0/4" {22, 158' 'UILabel "2018-02-01"' \
  'UILabel "完成人数 2/4"' 'UILabel "2017年第四季度门店360评价"' 'UILabel "完成人数 4/4"' 'UILabel "发起任务时间："'
LOG="$EVAL_LOG" expect_list "# evaluation: the expired task's notice over the list" "the expired task" \
  'UILabel "此条评价已过期"' 'UILabel "我的评价任务" {137.5'
LOG="$EVAL_LOG" expect_list "shot evaluation-question" "the first question, saved" 'UILabel "开始评价"' \
  'UIButton "保存"' 'UILabel "1/4" {173, 75' 'UIButton "下一题" {290, 73.5, 75, 30}' 'UILabel "服务意识"' \
  'UILabel "主动、热情地接待顾客，耐心解答顾客的问题"' 'UILabel "5 分" {10, 222' 'UILabel "4 分" {10, 294' \
  'UILabel "3 分" {10, 366' 'UILabel "为 4 人打分"' 'UILabel "王芳"' 'UILabel "(200201)"' 'UILabel "为王芳打分"' \
  'UIButton #4 {300, 600, 75, 33}' 'UIButton #20 {325, 489, 30, 30}' 'UILabel "不熟悉他"'
LOG="$EVAL_LOG" expect_not_list "shot evaluation-question" "the first question" '"上一题"'
LOG="$EVAL_LOG" expect_list "shot evaluation-comments" "the comment page" 'UILabel "4/4" {173, 75' \
  'UIButton "上一题"' 'UIButton "提  交" {10, 612, 355, 45}' 'UITextView #31 "服务热情，认真负责" {10, 236, 355, 125}' \
  'UILabel "Emma Schulz"' 'UITextView "请输入200字符以内的评价吧 ~" {10, 474, 355, 125}' \
  'UITextView "至少输入8个字" {258.5, 561.5, 106.5, 37.5}'
LOG="$EVAL_LOG" expect_not_list "shot evaluation-comments" "the comment page" '"下一题"'
LOG="$EVAL_LOG" expect_list "# evaluation: turned to the unscored question" "the unscored question" \
  'UILabel "3/4"' 'UIButton "上一题"' 'UIButton "下一题"' 'UILabel "专业能力"' 'UILabel "熟悉全部商品与流程"'
LOG="$EVAL_LOG" expect_list "# evaluation: the errorcode commit told, the page kept" "the errorcode commit" \
  'UILabel "调用业务接口失败"' 'UILabel "4/4"' 'UIButton "提  交"'
LOG="$EVAL_LOG" expect_not_list "# evaluation: the errorcode commit told, the page kept" "the errorcode commit" \
  '"提交成功"' '"评价结果"'
LOG="$EVAL_LOG" expect_list "shot evaluation-result" "the result" 'UILabel "评价结果"' 'UILabel "王芳" {57, 84' \
  'UILabel "(200201)"' 'UILabel "店长"' 'UILabel "4.0 分"' 'UILabel "4 分" {10, 150' \
  'UILabel "服务热情，认真负责"' 'UIButton "返回" {10, 31.5, 100, 21}'
LOG="$EVAL_LOG" expect_not_list "shot evaluation-result" "the result of one colleague" '"共 1 人"'
LOG="$EVAL_LOG" expect_list "# evaluation: back on the tasks, the task done" "the task done" \
  'UILabel "我的评价任务" {137.5' 'UILabel "完成人数 4/4" {22, 158'
LOG="$EVAL_LOG" expect_list "shot evaluation-made" "the made list" 'UILabel "我做出的评价" {137.5' \
  'UILabel "第23期门店服务评价" {10, 120' 'UILabel "评价时间：2018-05-28"' 'UILabel "2018-05-28"' \
  'UILabel "评价时间：未知"' 'UILabel "第19期门店服务评价"' 'UILabel "上拉可加载数据"'
LOG="$EVAL_LOG" expect_list "# evaluation: the obtained list" "the obtained list" 'UILabel "发起人："' \
  'UILabel "张三"' 'UILabel "2018-05-01"' 'UILabel "3.8 分"' 'UILabel "对王芳等人的评价"' 'UILabel "4.5 分"' \
  'UILabel "对等人的评价"'
LOG="$EVAL_LOG" expect_list "shot evaluation-obtained-radar" "the obtained radar" 'UILabel "对李四等人的评价" {137.5' \
  'UILabel "3 分" {10, 77.5' 'UILabel "3.75 分"' 'UILabel "题目" {10, 135' 'UILabel "  3:  专业能力"' \
  'UILabel "0 分"' 'UIButton "题目 1"' 'UIButton #1 "题目 2"' 'UIButton #2 "题目 3"' 'UIButton #3 "题目 4"'
for size in "320 {247.466667, 72.106667, 64, 25.6} {256, 522.5999993333334, 64, 28.16}" \
    "414 {320.16, 74.488, 82.8, 33.12} {331.2, 652.3199999999999, 82.8, 36.432}"; do
  width=${size%% *}
  rest=${size#* }
  next=${rest%%\}*}\}
  star=${rest#*\} }
  expect_shots "evaluation-$width" evaluation-question
  LOG="$RUN/runs/evaluation-$width/client.log" expect_list "shot evaluation-question" "the first question at $width" \
    'UILabel "开始评价"' 'UILabel "1/4"' "UIButton \"下一题\" $next" 'UILabel "服务意识"' 'UILabel "为王芳打分"' \
    "UIButton #4 $star" 'UILabel "为 4 人打分"'
done

# ---- crm checks ----
# The customer book from the grid (scripts/runs/crm.uvs): 客户管理 in the
# add-app list and on the grid; the first page of ten under the title, the
# search strip and the add button, each row with its group word, number and
# goods chips (wanted before bought, "信息不完善" without goods); the last
# four of page 2 after the self-starting footer; the first ten again after a
# pull; the search for 鞋 with only the customers wanting or holding shoes or
# clothes; the detail's header, basic rows and title buttons; the goods page
# with its sections, the basic page moved out; the basic page back by a
# swipe; the list at page 1 after the detail; 王芳's no-access picture alone.
CRM_LOG="$RUN/runs/crm/client.log"
expect_shots crm crm-list crm-list-page-2 crm-search crm-detail-basic crm-detail-goods crm-no-access
LOG="$CRM_LOG" expect_list "# crm: the add-app list" "the add-app list" 'UILabel "客户管理" {76, 321, 195, 22}'
LOG="$CRM_LOG" expect_list "# crm: the grid" "the grid's tile" 'UILabel #302 "客户管理" {0, 311.25'
LOG="$CRM_LOG" expect_list "# crm: the first page" "the customer list" 'UILabel "VESK客户管理" {137.5, 32, 100, 20}' \
  'UIButton {311, 27, 60, 30}' 'UIControl {0, 64, 375, 44}' 'UITableView {0, 108, 375, 559}' \
  'UILabel "张伟" {80, 120, 145, 24}' 'UILabel "13800131000" {225, 120, 138, 24}' 'UILabel "上班族" {4, 164, 68, 20}' \
  'UILabel "鞋子" {84, 159.5, 26, 19}' 'UILabel "空调" {126, 159.5, 26, 19}' 'UILabel "手机" {168, 159.5, 26, 19}' \
  'UILabel "信息不完善" {80, 418, 90, 25}' 'UILabel "上拉加载更多" {87.5, 988, 200, 40}'
LOG="$CRM_LOG" expect_not_list "# crm: the first page" "the customer list" '朱军' 'image:icon_没有内容'
LOG="$CRM_LOG" expect_list "# crm: page 2 joined" "the list after page 2" 'UILabel "朱军"' 'UILabel "自由职业"' \
  'UILabel "徐丽"' 'UILabel "马琳"' 'UILabel "孙浩"' 'UILabel "已显示全部"'
LOG="$CRM_LOG" expect_list "# crm: pulled" "the list after the pull" 'UILabel "张伟" {80, 120, 145, 24}' \
  'UILabel "上拉加载更多" {87.5, 988, 200, 40}'
LOG="$CRM_LOG" expect_not_list "# crm: pulled" "the list after the pull" '已显示全部' '朱军'
LOG="$CRM_LOG" expect_list "# crm: the search for 鞋" "the goods search" 'UISearchBar "鞋" {0, 64, 375, 44}' \
  'UILabel "搜索客户" {137.5, 32, 100, 20}' 'UILabel "张伟" {80, 120, 145, 24}' 'UILabel "王秀英"' 'UILabel "马琳"' \
  'UILabel "外套"'
LOG="$CRM_LOG" expect_not_list "# crm: the search for 鞋" "the goods search" '刘洋' '赵敏'
LOG="$CRM_LOG" expect_list "# crm: the basic page" "the detail's basic page" 'UILabel "客户详情" {137.5, 32, 100, 20}' \
  'UIButton "编辑" {311, 27, 60, 30}' 'UIImageView #1322 image:icon_客户属性_上班族 {25, 89, 40, 40}' \
  'UILabel "张伟" {90, 82, 270, 26}' 'CRMTitleButton "基本信息" {0, 164, 187.5, 44}' \
  'CRMTitleButton #1 "商品信息" {187.5, 164, 187.5, 44}' 'UILabel "客户姓名" {9, 217.5, 80, 25}' \
  'UILabel "13800131000" {97, 261.5, 104, 25}' 'UILabel "群        体" {9, 305.5, 80, 25}' 'UILabel "店员"' \
  'UILabel "            车" {9, 437.5, 80, 25}' 'UILabel "80平米"' 'UILabel "5000元" {97, 569.5, 55, 25}'
LOG="$CRM_LOG" expect_not_list "# crm: the basic page" "the detail's basic page" '意向商品'
LOG="$CRM_LOG" expect_list "# crm: the goods page" "the detail's goods page" 'UILabel "意向商品" {43, 215.5, 80, 25}' \
  'UILabel "已购商品" {43, 430.5, 80, 25}' 'UILabel "鞋子" {15, 262, 30, 22}' 'UILabel "鞋服" {57, 262, 30, 22}' \
  'UILabel "耐克" {99, 262, 30, 22}' 'UILabel "周末到店" {15, 294, 345, 20}' 'UILabel "2016-11-24" {99, 477, 78, 22}' \
  'UILabel "客户姓名" {-366, 217.5, 80, 25}'
LOG="$CRM_LOG" expect_list "# crm: the basic page by a swipe" "the basic page by a swipe" \
  'UILabel "客户姓名" {9, 217.5, 80, 25}' 'UILabel "意向商品" {418, 215.5, 80, 25}'
LOG="$CRM_LOG" expect_list "# crm: back on the list" "the list after the detail" 'UILabel "张伟" {80, 120, 145, 24}' \
  'UILabel "上拉加载更多" {87.5, 988, 200, 40}'
LOG="$CRM_LOG" expect_not_list "# crm: back on the list" "the list after the detail" '朱军' '已显示全部'
LOG="$CRM_LOG" expect_list "# crm: no access" "the no-access state" \
  'UIImageView #1320 image:icon_没有内容 {112.5, 214, 150, 150}' 'UIButton {311, 27, 60, 30}' \
  'UILabel "VESK客户管理" {137.5, 32, 100, 20}'
LOG="$CRM_LOG" expect_not_list "# crm: no access" "the no-access state" 'UITableView' 'UITextField' \
  'image:icon_添加客户' 'UIControl {0, 64'
# ---- news-centre checks ----
# The news and video centres from the root (scripts/runs/news-centre.uvs):
# the news centre's three channel titles under its bar, the first channel's
# article with its date and counters; the second and third channels after a
# swipe and a tap; the like and share counted on the first article; its page
# with the counted view over the bottom bar; the search's one result in the
# chosen channel and its page; the video centre's first video with its
# counters; the video playing in its row (the player's address, controls and
# the counted view), turned full screen and back, closed once its row is
# scrolled away; the video search's two results and the video's own page.
NEWS_CENTRE_LOG="$RUN/runs/news-centre/client.log"
expect_shots news-centre news-centre news-detail news-search video-centre video-inline video-fullscreen video-detail
LOG="$NEWS_CENTRE_LOG" expect_list "# news: the news centre" "the news centre" 'UILabel "新闻中心" {147.5, 27.5, 80, 29}' \
  'UIButton "公司要闻"' 'UIButton #1 "门店动态" {111.15384615384616, 64, 98.6842105263158, 49}' \
  'UIButton #2 "员工风采"' 'UILabel "VESK年度经营会议召开" {12, 331, 351, 22}' 'UILabel "2016-12-31" {12, 413, 100, 36}' \
  'UIButton "40" {169, 413, 66, 36}' 'UIButton #4539 "36" {235, 413, 66, 36}' 'UIButton #4540 "18" {301, 413, 66, 36}'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: swiped to the second channel" "the second channel after a swipe" \
  'UILabel "门店服务之星评选" {12, 331, 351, 22}'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: the third channel" "the third channel" 'UILabel "员工篮球赛" {12, 331, 351, 22}'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: liked and shared" "the liked and shared article" \
  'UILabel "VESK年度经营会议召开" {12, 331, 351, 22}' 'UIButton #4539 "37" {235, 413, 66, 36}' \
  'UIButton #4540 "19" {301, 413, 66, 36}'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: the article's page" "the article's page" 'UILabel "新闻详情"' \
  'UIButton "41" {173.75, 613, 65.75, 54}' 'UIButton "37" {239.5, 613, 63.75, 54}' 'UIButton "19" {303.25, 613, 63.75, 54}'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: the news search" "the news search" 'UILabel "门店" {56, 24, 303, 32}' \
  'UILabel "新门店在上海开业" {102, 70, 261, 20}' 'UILabel "上海第十家门店正式开业。"'
LOG="$NEWS_CENTRE_LOG" expect_not_list "# news: the news search" "the news search" 'VESK年度经营会议召开' '门店服务之星评选'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: the result's page" "the search result's page" 'UILabel "新闻详情"' \
  'UIButton "42"' 'UIButton "12345"' 'UIButton "8"'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: the video centre" "the video centre" 'UILabel "视频中心" {147.5, 27.5, 80, 29}' \
  'UILabel "年会精彩回顾" {12, 119, 351, 24}' 'UIButton "30" {169, 316, 66, 36}' 'UIButton #4672 "5" {235, 316, 66, 36}' \
  'UIButton #4673 "2" {301, 316, 66, 36}' 'UILabel "新门店开业视频" {12, 360, 351, 24}'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: playing in the row" "the video playing in its row" \
  'UILabel "801.mp4" {0, 147, 375, 167}' 'UIButton "暂停" {0, 274, 60, 40}' 'UIButton "全屏" {305, 274, 70, 40}' \
  'UIButton "关闭" {5, 152, 30, 30}' 'UIButton "31" {169, 316, 66, 36}'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: full screen" "the video full screen" 'UILabel "801.mp4" {375, 0, 667, 375}' \
  'UIButton "退出全屏" {40' 'UIButton "关闭" {370, 303.5, 30, 30}'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: back in the row" "the video back in its row" \
  'UILabel "801.mp4" {0, 147, 375, 167}' 'UIButton "全屏" {305, 274, 70, 40}'
LOG="$NEWS_CENTRE_LOG" expect_not_list "# news: back in the row" "the video back in its row" '退出全屏'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: the row scrolled away" "the list scrolled on" 'UILabel "员工培训课堂" {12, 308.4, 351, 24}'
LOG="$NEWS_CENTRE_LOG" expect_not_list "# news: the row scrolled away" "the list scrolled on" '801.mp4' '暂停'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: the video search" "the video search" 'UILabel "年会" {56, 24, 303, 32}' \
  'UILabel "年会精彩回顾" {102, 70, 261, 20}' 'UILabel "年会节目彩排" {102, 148, 261, 20}'
LOG="$NEWS_CENTRE_LOG" expect_not_list "# news: the video search" "the video search" '新门店开业视频'
LOG="$NEWS_CENTRE_LOG" expect_list "# news: the video's page" "the video's page" 'UILabel "视频" {167.5, 27.5, 40, 29}' \
  'UILabel "801.mp4" {0, 64, 375, 281.25}' 'UIButton "暂停" {0, 305.25, 60, 40}' 'UIButton "全屏" {305, 305.25, 70, 40}'
LOG="$NEWS_CENTRE_LOG" expect_not_list "# news: the video's page" "the video's page" '关闭'

# ---- salary checks ----
# The salary module from the staff home (scripts/runs/salary.uvs): the lock
# with its password field and 下 一 步; the set keypad's ten keys and 删除
# without 忘记密码？; the confirm keypad's mismatch card with its 确定; the
# newest month's slip after the password is set: its card in the middle
# (8000 in total, 6500 paid), the chart and the groups' amounts; one swipe
# the month before (7800.00, 6320.50) in the middle, the newest beside it;
# January 2010 (3000) the other way; the header's 返回 on the staff home with
# its own bar. The second 工资 opens the enter keypad with 忘记密码？, a wrong
# password is refused (密码错误) and its dialog goes, the right one opens the
# newest slip; the third 工资's 忘记密码？ shows the lock.
# The wide and the narrow phone (scripts/runs/slip-sizes.uvs, slip-sizes-320.uvs),
# each from the grid as well, show the same slip laid out for their widths.
SALARY_LOG="$RUN/runs/salary/client.log"
expect_shots salary salary-lock salary-keypad-set salary-keypad-mismatch salary-slip salary-slip-month \
  salary-keypad-enter salary-keypad-wrong
LOG="$SALARY_LOG" expect_list "# salary: the lock" "the salary lock" 'UITextField #1161 {51, 84, 309, 50}' \
  'UIButton "下 一 步" {15, 164, 345, 45}' 'UILabel "请 输 入 IM 登 陆 密 码"'
LOG="$SALARY_LOG" expect_list "# salary: the set keypad, three digits in" "the set keypad" \
  'UILabel "设 置 查 看 密 码"' 'UIButton "1" {41, 154, 85, 85}' 'UIButton "0" {145, 466, 85, 85}' \
  'UIButton "删除" {265, 622, 90, 30}'
LOG="$SALARY_LOG" expect_not_list "# salary: the set keypad, three digits in" "the set keypad" '忘记密码？'
LOG="$SALARY_LOG" expect_list "# salary: the mismatch card" "the confirm keypad's mismatch card" \
  'UILabel "确 认 查 看 密 码"' 'UILabel "对不起，您两次输入的密码不一致，请重新输入"' 'UIButton "确定" {20, 223, 335, 29}'
LOG="$SALARY_LOG" expect_list "# salary: the newest month's slip" "the newest month's slip" 'Carousel #1162 {0, 65, 375, 240}' \
  '月工资单" {35.5, 89, 304, 20}' 'UILabel "¥ 8000元" {244.5, 232, 76, 28}' 'UILabel "¥ 6500元" {228.5, 148, 92, 34}' \
  'UILabel "薪酬详情"' 'UILabel "8000元" {218.5, 574.5' 'UILabel "45元" {218.5, 633'
LOG="$SALARY_LOG" expect_list "# salary: the month before the newest" "the month before the newest" \
  'UILabel "¥ 7800.00元" {217.5, 232, 103, 28}' 'UILabel "¥ 6320.50元" {196.5, 148, 124, 34}' \
  'UILabel "¥ 8000元" {541.09, 225.89'
LOG="$SALARY_LOG" expect_list "# salary: January 2010" "January 2010" 'UILabel "2010年01月工资单" {35.5, 89, 304, 20}' \
  'UILabel "¥ 3000元" {244.5, 232, 76, 28}' 'UILabel "3000元" {218.5, 574.5'
LOG="$SALARY_LOG" expect_list "# salary: back on the staff home" "the staff home after the slip" \
  'UILabel "VESK企业应用"' 'UIButton #6 "工资"' 'UIButton "返回" {0, 31.5, 60, 21}'
LOG="$SALARY_LOG" expect_not_list "# salary: back on the staff home" "the staff home after the slip" '薪酬'
LOG="$SALARY_LOG" expect_list "# salary: the enter keypad" "the enter keypad" 'UILabel "请 输 入 查 看 密 码"' \
  'UIButton "忘记密码？" {20, 622, 90, 30}'
LOG="$SALARY_LOG" expect_list "# salary: the wrong password refused" "the wrong salary password" 'UILabel "密码错误"' \
  'UIButton "确定"'
LOG="$SALARY_LOG" expect_list "# salary: the entry cleared" "the enter keypad after the refusal" \
  'UILabel "请 输 入 查 看 密 码"'
LOG="$SALARY_LOG" expect_not_list "# salary: the entry cleared" "the enter keypad after the refusal" '密码错误'
LOG="$SALARY_LOG" expect_list "# salary: the slip after the entered password" "the slip after the enter keypad" \
  'Carousel #1162 {0, 65, 375, 240}' 'UILabel "¥ 8000元" {244.5, 232, 76, 28}' 'UILabel "薪酬详情"'
LOG="$SALARY_LOG" expect_not_list "# salary: the slip after the entered password" "the slip after the enter keypad" \
  '请 输 入 查 看 密 码' '密码错误'
LOG="$SALARY_LOG" expect_list "# salary: the lock again" "the lock from 忘记密码？" 'UITextField #1161' \
  'UILabel "请 输 入 IM 登 陆 密 码"'
for run in slip-sizes slip-sizes-320; do
  expect_shots "$run" salary-slip
done
LOG="$RUN/runs/slip-sizes/client.log" expect_list "# slip sizes: the newest month's slip" "the slip on the 414 phone" \
  'Carousel #1162 {0, 71.356, 414, 267.444}' 'UILabel "¥ 8000元" {269.8' 'UILabel "¥ 6500元" {251.8' \
  '月工资单" {39.19' 'UILabel "8000元" {241.2'
LOG="$RUN/runs/slip-sizes-320/client.log" expect_list "# slip sizes: the newest month's slip" \
  "the slip on the 320 phone" 'Carousel #1162 {0, 55.44' 'UILabel "¥ 8000元" {208.49' 'UILabel "¥ 6500元" {194.49' \
  '月工资单" {30.29' 'UILabel "8000元" {186.45'
# ---- store-reports checks ----
# One shortage report's road through the store tasks
# (scripts/runs/store-reports.uvs): 门店缺断货 on the grid; the store menu's
# three rows (55 high, the titles 49 in) and its add button; the form's nine
# rows with the date button, the unit 天 and 提交反馈; the day pop-up over it;
# the goods' rows after 搜索, the table lifted while a field edits and back
# after the return key and a tap outside, the typed days and quantity with the wheel's
# day three days on; 提交成功; the report under 未答复 beside the seeded one;
# the business menu's eleven rows in order; the report under 未回执; the
# search pop-up's controls and the code typed; the search's one row; the
# receipt detail's rows with the entry and 提交, the table back after the
# return key (no line break) and after a tap outside; 回执提交成功; the row gone,
# 未回执 holding the other report only and 已回执 this one; 已答复 with it;
# its detail with the day texts, the badge, the receipt and 查看更多回复; the
# replies screen; the unopened replies screen listing both receipts.
STORE_LOG="$RUN/runs/store-reports/client.log"
# The day the wheel was turned to, in the device's zone.
STORE_DAY=$(TZ=Asia/Shanghai date -d '+3 days' +%Y-%m-%d)
STORE_DAY_TEXT=$(TZ=Asia/Shanghai date -d '+3 days' +%Y年%m月%d日)
expect_shots store-reports store-grid store-menu feedback-return feedback-date feedback-form feedback-list business-menu \
  receipts-list receipts-search receipt-detail receipt-return feedback-detail feedback-replies feedback-count
LOG="$STORE_LOG" expect_list "# store: the grid with 门店缺断货" "the grid's store tile" 'UILabel #302 "门店缺断货" {0, 311.25' \
  'UILabel #302 "添加" {93.75, 311.25' 'UIImageView #301 image:add_app_ios' 'UIButton "编辑"' 'UILabel "我的" {167.5, 27.5'
LOG="$STORE_LOG" expect_list "# store: the store menu" "the store menu" 'UITableView {0, 64, 375, 603}' \
  'UILabel "我的缺货反馈" {49, 80.5, 90, 22}' 'UILabel "我的销售任务" {49, 135.5' 'UILabel "新品提报" {49, 190.5' \
  'UIButton {353, 33, 18, 18}' 'UILabel "门店缺断货" {137.5, 32, 100, 20}'
LOG="$STORE_LOG" expect_list "# store: the empty form" "the empty form" 'UILabel "反馈人" {15, 80.6' 'UILabel "李明" {330, 80.6' \
  'UIButton #10000 "搜索" {320, 131.6, 50, 30}' 'UIButton "点击选择日期" {235, 399.1, 100, 30}' \
  'UILabel "天" {340, 454.1, 30, 30}' 'UILabel "数量" {15, 522.1' 'UIButton #11 "提交反馈" {10, 566.6, 355, 45}' \
  'UILabel "缺货反馈" {137.5, 32'
# With the goods shown, an entry field lifts the table 50 short of the
# keyboard's height; the return key and a tap outside the fields put it back.
LOG="$STORE_LOG" expect_list "# store: the days field editing" "the days field editing" 'UITableView {0, -102, 375, 667}' \
  'UITextField "3" {235, 288.1'
LOG="$STORE_LOG" expect_list "# store: the form after the return key" "the form after the return key" \
  'UITableView {0, 64, 375, 667}' 'UITextField "3" {235, 454.1' 'UILabel "海尔冰箱BCD-216" {240, 190.6'
LOG="$STORE_LOG" expect_list "# store: the quantity field editing" "the quantity field editing" 'UITableView {0, -102, 375, 667}' \
  'UITextField "5" {235, 343.1'
LOG="$STORE_LOG" expect_list "# store: the form after a tap outside" "the form after a tap outside" \
  'UITableView {0, 64, 375, 667}' 'UITextField "5" {235, 509.1'
LOG="$STORE_LOG" expect_list "# store: the day pop-up" "the day pop-up" 'UILabel "设置日期" {0, 185.5, 375, 40}' \
  'UIButton #20 "取消" {0, 441.5, 187.5, 40}' 'UIButton #21 "确定" {187.5, 441.5, 187.5, 40}'
LOG="$STORE_LOG" expect_list "# store: the filled form" "the filled form" 'UITextField "100235" {135, 131.6' \
  'UILabel "海尔冰箱BCD-216" {240, 190.6' 'UILabel "冰箱" {330, 245.6' 'UILabel "海尔" {330, 300.6' \
  'UILabel "断货" {330, 355.6' "UIButton \"$STORE_DAY\" {235, 399.1" 'UITextField "3" {235, 454.1' \
  'UITextField "5" {235, 509.1'
LOG="$STORE_LOG" expect_list "# store: submitted" "the submitted form" 'UILabel "提交成功"'
LOG="$STORE_LOG" expect_list "# store: the report under 未答复" "the clerk's reports" 'UILabel "未答复" {71.25, 636' \
  'UILabel "已答复" {258.75, 636' 'UILabel "海尔冰箱BCD-216" {223, 76.5' 'UILabel "美的空调KFR-35" {232, 120.5' \
  'UILabel "我的缺货反馈" {137.5, 32'
LOG="$STORE_LOG" expect_list "# store: the grid with both modules" "the grid's two tiles" \
  'UILabel #302 "门店缺断货" {0, 311.25' 'UILabel #302 "业务" {93.75, 311.25'
LOG="$STORE_LOG" expect_list "# store: the business menu" "the business menu" 'UILabel "门店销售任务" {49, 80.5' \
  'UILabel "我的拆分记录" {49, 135.5' 'UILabel "我的缺货回执" {49, 190.5' 'UILabel "品类销售任务" {49, 245.5' \
  'UILabel "店长券管理" {49, 300.5' 'UILabel "价格变动通知" {49, 355.5' 'UILabel "缺断货通知" {49, 410.5' \
  'UILabel "新品提报处理" {49, 465.5' 'UILabel "缺断货考核通知申诉" {49, 520.5' 'UILabel "缺断货考核通知审批" {49, 575.5' \
  'UILabel "集客数统计" {49, 630.5' 'UILabel "业务" {137.5, 32'
LOG="$STORE_LOG" expect_list "# store: the receipts under 未回执" "the receipts" 'UILabel "未回执" {71.25, 636' \
  'UILabel "商品：" {15, 76.5' 'UILabel "海尔冰箱BCD-216" {223, 76.5' 'UILabel "美的空调KFR-35" {232, 120.5' \
  'UIButton "搜索" {327, 20, 44, 44}' 'UILabel "我的缺货回执" {137.5, 32'
LOG="$STORE_LOG" expect_list "# store: the search pop-up" "the search pop-up" 'UISegmentedControl #700 {120, 69, 120, 20}' \
  'UILabel #103 "商品编码: " {5, 169, 70, 30}' 'UITextField #202 "100235" {80, 169, 200, 30}' \
  'UIButton #300 "选择" {230, 239, 50, 30}' 'UIButton #301 "选择" {230, 274' 'UIButton #302 "取消" {0, 319, 150, 30}' \
  'UIButton #303 "确定" {150, 319, 150, 30}'
LOG="$STORE_LOG" expect_list "# store: the search's rows" "the search's rows" 'UILabel "海尔冰箱BCD-216" {223, 76.5'
LOG="$STORE_LOG" expect_not_list "# store: the search's rows" "the search's rows" '美的空调KFR-35' 'UISegmentedControl'
LOG="$STORE_LOG" expect_list "# store: the receipt detail" "the receipt detail" 'UILabel "反馈人" {15, 76.6' \
  'UILabel "商品代码" {15, 208.6' 'UILabel "100235" {316, 208.6' 'UILabel "离售完天数" {15, 472.6' \
  'UILabel "回执结果" {0, 504.1, 375, 20}' 'UITextView {0, 524.1, 375, 40}' 'UIButton #12 "提交" {30, 579.1, 315, 30}' \
  "UILabel \"$STORE_DAY_TEXT\" {263, 428.6" 'UILabel "回执详情" {137.5, 32'
# The entry's keyboard lifts the table by its height.
LOG="$STORE_LOG" expect_list "# store: the receipt typed" "the typed receipt" 'UITableView {0, -152, 375, 603}' \
  'UITextView "已安排补货，明天到店" {0, 308.1'
# The return key ends editing without a line break and the table comes
# back; the entry tapped lifts it again, a tap on 回执结果 brings it back.
LOG="$STORE_LOG" expect_list "# store: the receipt after the return key" "the receipt after the return key" \
  'UITableView {0, 64, 375, 603}' 'UITextView "已安排补货，明天到店" {0, 524.1, 375, 40}' 'UIButton #12 "提交" {30, 579.1'
LOG="$STORE_LOG" expect_list "# store: the receipt editing again" "the receipt editing again" 'UITableView {0, -152, 375, 603}'
LOG="$STORE_LOG" expect_list "# store: the receipt after a tap outside" "the receipt after a tap outside" \
  'UITableView {0, 64, 375, 603}' 'UITextView "已安排补货，明天到店" {0, 524.1, 375, 40}'
LOG="$STORE_LOG" expect_list "# store: the receipt sent" "the sent receipt" 'UILabel "回执提交成功"'
LOG="$STORE_LOG" expect_not_list "# store: the search's rows after the receipt" "the rows after the receipt" '海尔冰箱BCD-216'
LOG="$STORE_LOG" expect_list "# store: the search's rows after the receipt" "the rows after the receipt" 'UILabel "我的缺货回执"'
LOG="$STORE_LOG" expect_list "# store: 未回执 after the receipt" "未回执 after the receipt" 'UILabel "美的空调KFR-35" {232, 76.5'
LOG="$STORE_LOG" expect_not_list "# store: 未回执 after the receipt" "未回执 after the receipt" '海尔冰箱BCD-216'
LOG="$STORE_LOG" expect_list "# store: 已回执 after the receipt" "已回执 after the receipt" 'UILabel "海尔冰箱BCD-216" {223, 76.5'
LOG="$STORE_LOG" expect_list "# store: the report under 已答复" "the clerk's answered reports" \
  'UILabel "海尔冰箱BCD-216" {223, 76.5' 'UILabel "小天鹅洗衣机TG100" {210, 120.5'
LOG="$STORE_LOG" expect_list "# store: the answered report" "the answered report" 'UILabel "答复人" {0, 464, 100, 20}' \
  'UILabel "已安排补货，明天到店" {30, 504.7' "UILabel \"$STORE_DAY_TEXT\" {263, 395.2" 'UILabel "3" {352, 435.2' \
  'UIButton "查看更多回复" {0, 544.7, 375, 50}' 'UILabel "我的缺货反馈" {137.5, 32'
LOG="$STORE_LOG" expect_list "# store: its replies" "the replies screen" 'UITableView {20, 84, 335, 617}' \
  'UILabel "答复人" {20, 114, 100, 20}' 'UILabel "已安排补货，明天到店" {50, 124' 'UILabel "回复详情" {137.5, 32'
LOG="$STORE_LOG" expect_list "# store: the replies screen opened by name" "the unopened replies screen" \
  'UILabel "答复人" {20, 84, 100, 20}' 'UILabel "已安排补货，明天到店" {50, 124' 'UILabel "已安排调货，周五到店" {50, 204' \
  'UILabel "回复详情" {137.5, 32'

# ---- meetings checks ----
# The meeting module from the grid (scripts/runs/meetings.uvs): the 会议
# tile; the entry's three pictures and titles; the pager's tabs over the
# upcoming list (the newest first, its circles by the answers: 24 attends,
# 22 has a substitute); 参会's toast; the leave form with the reason and the
# picked substitute, "提交" disabled while it is sent and "提交成功"; the row
# turned 代参; the last page's "已显示全部" under the first meeting; the
# in-progress leave card with its reason and no substitute; the held grid
# over the rows (未到, 代参) with 考勤, 任务 and 纪要; 纪要 opening the minutes
# screen by name with the meeting; the meeting reminder's card and its 查 看
# opening the upcoming meeting's detail by name from the message.
MEETINGS_LOG="$RUN/runs/meetings/client.log"
expect_shots meetings meeting-entry meeting-upcoming meeting-upcoming-footer meeting-in-progress-leave-card \
  meeting-held-actions meeting-leave-form
LOG="$MEETINGS_LOG" expect_list "# meetings: the grid" "the grid's meeting tile" 'UILabel #302 "会议" {0, 311.25'
LOG="$MEETINGS_LOG" expect_list "# meetings: the entry" "the entry" 'UIButton {30, 84, 70, 70}' \
  'UILabel "我的会议" {-35, 159, 200, 20}' 'UIButton #1 {152.5, 84, 70, 70}' 'UILabel "我的任务" {87.5, 159, 200, 20}' \
  'UIButton #2 {275, 84, 70, 70}' 'UILabel "我下达的任务" {210, 159, 200, 20}' 'UILabel "会议" {167.5, 27.5'
LOG="$MEETINGS_LOG" expect_list "# meetings: the upcoming tab" "the upcoming tab" 'UIButton "待召开" {0, 64, 125, 40}' \
  'UIButton #1 "召开中" {125, 64, 125, 40}' 'UIButton #2 "已召开" {250, 64, 125, 40}' 'UILabel "是否参会" {275, 105, 100, 30}' \
  'UILabel "第25期门店陈列评审会" {116.8662109375, 135' 'UIButton "参会" {280, 155, 40, 40}' 'UIButton "请假" {330, 155, 40, 40}' \
  'UILabel "18/06/25 09:30:00" {28, 150' 'UILabel "第24期季度销售目标会" {116.8662109375, 220' 'UIButton #3 "代参" {330, 410, 40, 40}' \
  'UILabel "我的会议" {147.5, 27.5'
LOG="$MEETINGS_LOG" expect_not_list "# meetings: the upcoming tab" "the upcoming tab" '暂无数据" {0, 351.5'
LOG="$MEETINGS_LOG" expect_list "# meetings: answered" "the answer's toast" 'UILabel "应答成功" {155.5, 298.5, 64, 60}'
LOG="$MEETINGS_LOG" expect_list "# meetings: the leave form with its substitute" "the leave form" \
  'UILabel "请假原因(请向授权领导请假，获得批准后在此填写请假原因)" {20, 84, 335' 'UITextView "门店年中盘点" {20, 132.44140625, 335, 80}' \
  'UILabel "代参人" {20, 232.44140625, 200, 20}' 'UITextField "孙丽（总部/门店运营部）" {20, 257.44140625, 335, 40} disabled' \
  'UIButton {325, 267.44140625, 20, 20}' 'UINavigationButton "提交" {337, 29.5, 34, 25}' 'UILabel "请假" {167.5, 27.5'
LOG="$MEETINGS_LOG" expect_list "# meetings: submitted" "the leave sent" 'UILabel "提交成功" {155.5, 303.5, 64, 60}' \
  'UINavigationButton "提交" {337, 29.5, 34, 25} disabled'
LOG="$MEETINGS_LOG" expect_list "# meetings: the row after the leave" "the row after the leave" \
  'UILabel "第25期门店陈列评审会" {116.8662109375, 135' 'UIButton "参会" {280, 155, 40, 40}' 'UIButton "代参" {330, 155, 40, 40}'
LOG="$MEETINGS_LOG" expect_list "# meetings: the footer after the last page" "the last page" \
  'UILabel "第1期新品上市推广会" {116.8662109375, 543' 'LoadMoreView {0, 628, 375, 40}' 'UILabel "已显示全部" {0, 628, 375, 40}'
LOG="$MEETINGS_LOG" expect_list "# meetings: the leave card" "the in-progress leave card" \
  'UILabel "华北区季度经营分析会" {116.8662109375, 135' 'UILabel "请假原因:门店年中盘点，无法到场" {10, 265.5, 355, 21}' \
  'UILabel "代参人:暂无" {10, 291.5, 355, 30}' 'UIButton "确定" {5, 326.5, 365, 50}' 'UILabel "我的考勤" {275, 105, 50, 30}' \
  'UILabel "会议考勤" {325, 105, 50, 30}'
LOG="$MEETINGS_LOG" expect_list "# meetings: the held meeting's actions" "the held grid" \
  'UILabel "五月门店销售复盘会" {116.8662109375, 135' 'UIButton #1 "未到" {280, 240, 40, 40}' 'UIButton #2 "代参" {280, 325, 40, 40}' \
  'UILabel "更多" {325, 105, 50, 30}' 'UIButton "考勤" {135, 281, 47.5, 47.5}' 'UIButton #1 "任务" {192.5, 281, 47.5, 47.5}' \
  'UIButton #2 "纪要" {135, 338.5, 47.5, 47.5}'
LOG="$MEETINGS_LOG" expect_list "# meetings: the minutes by name" "the minutes screen" \
  'UILabel "会议纪要"' 'UILabel "五月门店销售复盘纪要.pdf"' 'UILabel "2.0KB"' 'UILabel "未下载"'
LOG="$MEETINGS_LOG" expect_list "# meetings: the meeting reminder" "the meeting reminder" 'UILabel "会议通知"' \
  'UILabel "您有一个新的会议：第24期季度销售目标会，请及时查看"' 'UILabel "查 看"'
LOG="$MEETINGS_LOG" expect_list "# meetings: the notice's meeting" "the notice's meeting" \
  'UILabel "会议通知"' 'UILabel "会议名称："' 'UILabel "第24期季度销售目标会"' 'UIButton "参会"' 'UIButton #1 "请假"'

# ---- meeting-notice checks ----
# The meeting notice from the app grid (scripts/runs/meeting-notice.uvs): an
# upcoming notice's sections and its 参会; the administrator's notice in
# progress with 考勤 and 结束会议; the attendance with its statistics, the box
# recording 未到 (the line follows); the date sheet and its alert ending the
# meeting; the held notice's minutes downloaded, one paused midway and
# resumed, the sheet 打开方式, the preview, the deletion; a reminder asking
# the user to stand in, its notice and the answer 确定代参.
NOTICE_LOG="$RUN/runs/meeting-notice/client.log"
expect_shots meeting-notice meeting-notice meeting-end-picker meeting-attendance meeting-attendance-box meeting-minutes \
  meeting-minutes-sheet
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the upcoming notice" "the upcoming notice" 'UILabel "会议通知" {0, 120.5' \
  'UILabel " 签 发 人："' 'UILabel "王芳"' 'UILabel "会议名称："' 'UILabel "第25期门店陈列评审会"' \
  'UILabel "李明    王芳    张伟    孙丽    "' 'UIButton "参会" {10, 622, 172.5, 40}' 'UIButton #1 "请假" {192.5, 622, 172.5, 40}'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: answered" "the answer" 'UILabel "成功"'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the administrator's notice" "the administrator's notice" \
  'UILabel "安全生产例会"' 'UILabel "李明    王芳    张伟    孙丽"' 'UIButton "考勤" {10, 622, 172.5, 40}' \
  'UIButton #1 "结束会议" {192.5, 622, 172.5, 40}'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the attendance" "the attendance" 'UILabel "会议考勤"' 'UILabel "事业部门"' \
  'UILabel "实际参会"' 'UILabel "李明"' 'UILabel "孙丽"' 'UIButton #2 "代参" {325, 274, 40, 40}' 'UIButton #3 "未答" {325, 354, 40, 40}' \
  'UILabel #101 "共计4人"' 'UILabel #102 "参会1人"' 'UILabel #103 "请假2人(含代参1人)"' 'UILabel #104 "未到0人"'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the attendance box" "the attendance box" \
  'UIButton "参会" {135, 281, 47.5, 47.5}' 'UIButton #1 "请假" {192.5, 281, 47.5, 47.5}' \
  'UIButton #2 "代参" {135, 338.5, 47.5, 47.5}' 'UIButton #3 "未到" {192.5, 338.5, 47.5, 47.5}'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: recorded" "the recorded state" 'UILabel "修改成功"' \
  'UIButton #3 "未到" {325, 354, 40, 40}' 'UILabel #104 "未到1人"'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the date sheet" "the date sheet" 'UIDatePicker {27.5, 208, 320, 216}' \
  'UIButton "取消" {27.5, 419, 161, 40}' 'UIButton "确定" {187.5, 419, 161, 40}'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the end alert" "the end alert" 'UILabel "提示"' 'UILabel "确定结束该会议吗？"' \
  'UIButton "取消"' 'UIButton "确定"'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: ended" "the ended meeting" 'UILabel "结束会议成功"'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the held notice" "the held notice" 'UILabel "五月门店销售复盘会"' \
  'UIButton "考勤"' 'UIButton #1 "纪要"' 'UIButton #2 "任务"'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: paused" "the paused file" 'UILabel "五月销售数据.xlsx"' \
  'UILabel "已下载：50%"' 'UILabel "继续" {310, 159, 60, 20}' 'UILabel "2.0KB"' 'UILabel "已完成" {160, 94'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the minutes" "the minutes" 'UILabel "会议纪要"' \
  'UILabel "已完成" {160, 154' 'UILabel "已完成" {160, 94' 'UILabel "复盘会现场.jpg"' 'UILabel "未下载" {160, 214' 'UILabel "开始"'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the sheet" "the open sheet" 'UILabel "打开方式"' 'UIButton "直接打开"' \
  'UIButton "使用其他应用打开"' 'UIButton "取消"'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the preview" "the preview" 'UILabel "五月门店销售复盘纪要.pdf" {102, 27.5' \
  'UINavigationButton "会议纪要"' '2048 bytes" {20, 80'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: deleted" "the deleted file" 'UILabel "删除成功"' 'UILabel "未下载" {160, 94' \
  'UIButton {325, 69, 30, 30}'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the stand-in reminder" "the stand-in reminder" \
  'UILabel "王芳请您代为参加：第25期门店陈列评审会"' 'UILabel "查 看"'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: the stand-in notice" "the stand-in notice" 'UILabel "第25期门店陈列评审会"' \
  'UIButton "确定代参" {10, 622, 172.5, 40}' 'UIButton #1 "拒绝" {192.5, 622, 172.5, 40}'
LOG="$NOTICE_LOG" expect_list "# meeting-notice: stood in" "the substitute's answer" 'UILabel "应答成功"'

# ---- web-modules checks ----
# The web modules from the app grid (scripts/runs/web-modules.uvs): the six
# page tiles on the add-app list; three of them added to the grid; the
# weekly report offering turnBack only; the quality and voucher pages with
# what their "Report" answered (the quality page's short token enciphered,
# the voucher's as stored; the cipher of 意见; the voucher's upper-case
# signature of 订单); each page back on the grid through turnBack.
WEB_LOG="$RUN/runs/web-modules/client.log"
expect_shots web-modules web-grid web-week web-quality web-voucher
LOG="$WEB_LOG" expect_list "# web: the add-app list" "the add-app list's page tiles" 'UILabel "周报" {76, 321' \
  'UILabel "费用管控" {76, 401' 'UILabel "质量评价" {76, 481' 'UILabel "凭证内容" {76, 561' 'UILabel "个人报表" {76, 641'
LOG="$WEB_LOG" expect_list "# web: after adding" "the add-app list after adding" 'UILabel "周报" {76, 321' \
  'UILabel "添加应用"'
LOG="$WEB_LOG" expect_list "# web: the grid with the page modules" "the grid's page tiles" \
  'UILabel #302 "周报" {0, 311.25' 'UILabel #302 "质量评价" {93.75, 311.25' 'UILabel #302 "凭证内容" {187.5, 311.25'
LOG="$WEB_LOG" expect_list "# web: the weekly report" "the weekly report" 'UIWebView "周报' '桥接: turnBack' \
  '8秒后返回" {0, 20, 375, 647}'
LOG="$WEB_LOG" expect_not_list "# web: the weekly report" "the weekly report's bridge" '令牌:'
LOG="$WEB_LOG" expect_list "# web: the quality page" "the quality page" 'UIWebView "质量评价' \
  '桥接: getToken encrypt getSign turnBack' '令牌: 0beb924891ed4cb13cba30e4cc9e08d8' \
  '密文: 04aa69b52d5b89215109bcca1362bcdc'
LOG="$WEB_LOG" expect_list "# web: the voucher page" "the voucher page" 'UIWebView "凭证内容' '令牌: vesk7a21c9' \
  '签名: 5800422825EB4D6DCFF168E3AF66ABB938779D3A'
LOG="$WEB_LOG" expect_list "# web: back on the grid" "the grid again" 'UILabel #302 "周报" {0, 311.25' 'UILabel "编辑"'

# ---- web-pages checks ----
# The other web modules from the app grid (scripts/runs/web-pages.uvs): the
# nine tiles on the grid; the automation page signed and gone again through
# its command; system monitoring; the robot's two links walked back with its
# own button; the portrait page signed, its scanner, the scanned text in the
# page; the voucher entry opening the voucher page, which opens a page of a
# second origin that finds no "Report", then answers again once back; the
# issue-tracker
# confirmation; the opinion page signed, its article, the menu, collected
# (the peer's "0"), the share panel with its four targets and the share;
# the sales summary signed with its dots, the menu with the second dot red,
# the share-order page returning to the menu, the Vaxo-pay page; my shop
# over TLS with the agent's suffix, its share panel, shared (the page's callback),
# the outside page under its red header and the shop's entry page after it.
WEBP_LOG="$RUN/runs/web-pages/client.log"
expect_shots web-pages web-pages-grid web-automation web-system web-robot web-portrait web-portrait-scan \
  web-voucher-entry web-voucher-page web-elsewhere web-jira-confirm web-opinion web-article web-article-menu web-article-share \
  web-report-summary web-report-menu web-report-share-order web-report-vaxo web-shop-share web-shop web-shop-outside \
  web-shop-entry
LOG="$WEBP_LOG" expect_list "# web-pages: the add-app list" "the add-app list's page tiles" 'UILabel "自动化监控" {76, 321' \
  'UILabel "系统监控" {76, 401' 'UILabel "EMP机器人" {76, 481' 'UILabel "智能画像" {76, 561' 'UILabel "凭证地址" {76, 641'
LOG="$WEBP_LOG" expect_list "# web-pages: the add-app list scrolled" "the add-app list's last tiles" \
  'UILabel "问题地址" {76, 352' 'UILabel "舆情" {76, 432' 'UILabel "销售报表" {76, 512' 'UILabel "我的小店" {76, 592'
LOG="$WEBP_LOG" expect_list "# web-pages: the grid" "the grid's tiles" 'UILabel #302 "自动化监控" {0, 311.25' \
  'UILabel #302 "系统监控" {93.75, 311.25' 'UILabel #302 "EMP机器人" {187.5, 311.25' \
  'UILabel #302 "智能画像" {281.25, 311.25' 'UILabel #302 "凭证地址" {0, 401' 'UILabel #302 "问题地址" {93.75, 401' \
  'UILabel #302 "舆情" {187.5, 401' 'UILabel #302 "销售报表" {281.25, 401' 'UILabel #302 "我的小店" {0, 490.75'
LOG="$WEBP_LOG" expect_list "# web-pages: automation monitoring" "automation monitoring" 'UIWebView "自动化监控' \
  '签名有效' '6秒后返回" {0, 40, 375, 647}'
LOG="$WEBP_LOG" expect_list "# web-pages: system monitoring" "system monitoring" 'UIWebView "系统监控页' '签名有效' \
  '告警 0 条" {0, 0, 375, 603}' 'UILabel "系统监控" {147.5, 27.5'
LOG="$WEBP_LOG" expect_list "# web-pages: the robot's second link" "the robot's second link" 'UIWebView "机器人查询二' \
  'UIButton "返回" {-8, 32, 80, 20}' 'UILabel "维斯克EMP卡机器人查询"'
LOG="$WEBP_LOG" expect_list "# web-pages: the robot back once" "the robot back once" 'UIWebView "机器人查询一'
LOG="$WEBP_LOG" expect_list "# web-pages: the robot back twice" "the robot back twice" 'UIWebView "机器人首页'
LOG="$WEBP_LOG" expect_list "# web-pages: the portrait" "the portrait" 'UIWebView "智能画像' '签名有效' \
  '等待扫码" {0, 64, 375, 603}' 'UILabel "智能画像" {147.5, 27.5'
LOG="$WEBP_LOG" expect_list "# web-pages: the scanner" "the portrait's scanner" 'UILabel "将二维码放入框内,即可自动扫描"' \
  'UILabel "二维码"'
LOG="$WEBP_LOG" expect_list "# web-pages: the portrait after the scan" "the portrait after the scan" \
  '扫描结果: 门店A12-客户0086" {0, 64, 375, 603}'
LOG="$WEBP_LOG" expect_list "# web-pages: the voucher address entry" "the voucher address entry" \
  'UITextField {40, 100, 295, 44}' 'UIButton "确定" {40, 170, 295, 40}'
LOG="$WEBP_LOG" expect_list "# web-pages: the voucher page from the entry" "the voucher page from the entry" \
  'UIWebView "凭证内容' '桥接: getToken encrypt getSign turnBack' '令牌: vesk7a21c9'
LOG="$WEBP_LOG" expect_list "# web-pages: the second origin's page" "the second origin's page" 'UIWebView "他站页面' \
  '无Report'
LOG="$WEBP_LOG" expect_not_list "# web-pages: the second origin's page" "the second origin's page" '有Report' '他站令牌'
LOG="$WEBP_LOG" expect_list "# web-pages: the voucher page again" "the voucher page after the second origin" \
  'UIWebView "凭证内容' '桥接: getToken encrypt getSign turnBack' '令牌: vesk7a21c9'
LOG="$WEBP_LOG" expect_list "# web-pages: the issue-tracker confirmation" "the issue-tracker confirmation" \
  'UILabel "将要链接以下地址"' 'UILabel "http://jira.example/browse/VX-12" {68.5, 318.5' 'UIButton "取消" {52.5, 353.5' \
  'UIButton "确定" {187.5, 353.5'
LOG="$WEBP_LOG" expect_list "# web-pages: the opinion page" "the opinion page" 'UIWebView "舆情' '签名有效' \
  '今日舆情 3 条' '令牌: vesk7a21c9' '签名: 04b714f1b02f6b1cad233cbeb4c2bd069a23ca78" {0, 40, 375, 647}'
LOG="$WEBP_LOG" expect_list "# web-pages: the article" "the article" 'UIWebView "门店客流分析' \
  '本周门店客流同比上升12%。" {0, 64, 375, 667}' 'UIButton {349, 39.5, 22, 5}' 'UILabel "门店客流分析" {127.5, 27.5'
LOG="$WEBP_LOG" expect_list "# web-pages: the article menu" "the article menu" 'UILabel "收藏" {290, 64, 70, 45}' \
  'UILabel "分享" {290, 109, 70, 45}'
LOG="$WEBP_LOG" expect_list "# web-pages: the article collected" "the article collected" \
  'UILabel "取消收藏" {290, 64, 70, 45}'
LOG="$WEBP_LOG" expect_list "# web-pages: the article's share panel" "the article's share panel" \
  'UILabel "分享给朋友" {7, 444, 361, 45}' 'ActionButton #200 "短信"' 'ActionButton #201 "邮件"' \
  'ActionButton #202 "微信好友"' 'ActionButton #203 "朋友圈"'
LOG="$WEBP_LOG" expect_not_list "# web-pages: the article shared" "the article after sharing" 'UILabel "分享给朋友"'
if ! grep -qF 'share kit: web page to wechat-session "门店客流分析"' "$WEBP_LOG"; then
  echo "demo-ci: the article was not shared to a WeChat chat" >&2
  exit 1
fi
LOG="$WEBP_LOG" expect_list "# web-pages: the sales summary" "the sales summary" 'UIWebView "销售汇总' '签名有效' \
  '本月销售额 ¥ 86,400" {0, 64, 375, 667}' 'UIButton {171.5, 623, 8, 8} disabled' 'UIButton #1 {187.5, 623, 8, 8}' \
  'UILabel "员工销售报表" {127.5, 27.5'
LOG="$WEBP_LOG" expect_list "# web-pages: the report menu" "the report menu" 'UILabel "Vaxo支付" {20, 64, 335, 54}' \
  'UILabel "扫码下单" {20, 118, 335, 54}' 'UILabel "分享下单" {20, 172, 335, 54}' \
  'UIButton #1 {187.5, 623, 8, 8} disabled'
LOG="$WEBP_LOG" expect_list "# web-pages: the share-order page" "the share-order page" 'UIWebView "员工销售' '签名有效' \
  '分享订单 12 笔' '5秒后返回报表" {0, 40, 375, 583}'
LOG="$WEBP_LOG" expect_list "# web-pages: back on the report menu" "the report menu again" \
  'UILabel "扫码下单" {20, 118, 335, 54}' 'UIButton #1 {187.5, 623, 8, 8} disabled'
LOG="$WEBP_LOG" expect_list "# web-pages: the Vaxo-pay page" "the Vaxo-pay page" 'UIWebView "Vaxo支付页' '签名有效' \
  'UILabel "Vaxo支付" {144, 27.5' 'UINavigationButton "员工销售报表"'
LOG="$WEBP_LOG" expect_list "# web-pages: the shop's share panel" "the shop's share panel" 'UIWebView "我的小店' \
  '标识 WDiOS' '加密连接' 'UILabel "我的小店" {147.5, 27.5' 'UILabel "分享给朋友"' 'ActionButton #200 "微信好友"' \
  'ActionButton #201 "朋友圈"'
LOG="$WEBP_LOG" expect_list "# web-pages: the shop after sharing" "the shop after sharing" 'UIWebView "我的小店' \
  '标识 WDiOS' '加密连接' '已分享" {0, 64, 375, 603}' 'UILabel "我的小店" {147.5, 27.5'
LOG="$WEBP_LOG" expect_not_list "# web-pages: the shop after sharing" "the shop after sharing" 'UILabel "分享给朋友"' \
  '未分享'
LOG="$WEBP_LOG" expect_list "# web-pages: the outside page" "the outside page" 'UILabel "品牌官网" {37.5, 20, 300, 44}' \
  'UIButton {10, 20, 100, 44}' 'UIWebView "品牌官网' '外部页面" {0, 64, 375, 603}'
LOG="$WEBP_LOG" expect_list "# web-pages: the shop's entry page" "the shop's entry page" 'UIWebView "小店入口' \
  'qd=app_ios" {0, 64, 375, 603}'
if ! grep -qF 'share kit: web page to wechat-timeline "春季新品"' "$WEBP_LOG"; then
  echo "demo-ci: the shop's page was not shared to WeChat Moments" >&2
  exit 1
fi

# ---- shortage-chain checks ----
# The shortage chain from the app grid (scripts/runs/shortage-chain.uvs):
# the categories in both purchase forms for the code 11001110 with their
# brand counts and the column header; 冰箱's 集采 brands with their model
# counts; 海尔's models sorted by their handling state and numbered; the
# goods' divisions with their stock status and the two answer buttons,
# untouchable until a row is ticked; the order numbers' one row with its
# plus and minus over the ticked 南京分部; the reason chooser open with the
# three reasons (105 high, the bar below them); the models after the
# answer; the six weeks under the month; the assessed goods with 确认 and
# 申诉; the appeal form with both people looked up; the approval listing
# the new appeal beside the two waiting ones, and without it once approved.
SHORTAGE_LOG="$RUN/runs/shortage-chain/client.log"
expect_shots shortage-chain shortage-categories shortage-brands shortage-models shortage-goods order-numbers \
  reason-chooser assessment-weeks appeal-form appeal-approval
LOG="$SHORTAGE_LOG" expect_list "# shortage: the categories" "the categories" \
  'UILabel "全国各品类缺断货信息" {137.5, 32' 'UILabel "品类" {10, 64' 'UILabel "采购形式"' 'UILabel "品牌数量"' \
  'UILabel "冰箱" {10, 94, 118.33333333333333, 60}' 'UIButton "集采" {128.33333333333331, 94' \
  'UIButton "地采" {128.33333333333331, 124' 'UILabel "2个" {246.66666666666666, 94' 'UILabel "空调" {10, 154' \
  'UILabel "1个" {246.66666666666666, 184'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the brands" "the brands" 'UILabel "冰箱各品牌集采缺断货信息" {137.5, 32' \
  'UILabel "品牌" {10, 64, 213, 30}' 'UILabel "型号数量" {223, 64, 142, 30}' 'UILabel "海尔" {10, 94, 213, 50}' \
  'UILabel "2" {223, 94, 142, 50}' 'UILabel "美菱" {10, 144, 213, 50}'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the models" "the models" 'UILabel "海尔各型号集采缺断货信息" {137.5, 32' \
  'UILabel "型号" {10, 64, 213, 30}' 'UILabel "库存周转率 %" {223, 64, 142, 30}' \
  'UILabel "1.海尔冰箱BCD-470" {10, 94, 213, 44}' 'UILabel "20" {223, 94' 'UILabel "2.海尔冰箱BCD-216" {10, 138, 213, 44}'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the goods" "the goods" 'UILabel "各分部集采缺断货信息" {137.5, 32' \
  'UILabel "海尔冰箱BCD-216" {0, 64, 375, 40}' 'UILabel "缺断货状态" {10, 104, 88.75, 30}' 'UILabel "分部" {98.75, 104' \
  'UILabel "当前库存" {187.5, 104' 'UILabel "前四周销量" {276.25, 104' 'UILabel "断货" {10, 134, 88.75, 40}' \
  'UILabel "南京分部" {98.75, 134' 'UILabel "断货" {10, 174' 'UILabel "上海分部" {98.75, 174' 'UILabel "缺货" {10, 214' \
  'UILabel "杭州分部" {98.75, 214' 'UIButton #10 {53.75, 621, 80, 35} disabled' 'UIButton #11 {241.25, 621, 80, 35} disabled'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the order numbers" "the order numbers" 'UILabel "补货单号" {20, 200.5, 335, 20}' \
  'UITableView {20, 235.5, 335, 30}' 'UITextField {40, 238.5, 235, 23}' 'UIButton {285, 238.5, 23, 23}' \
  'UIButton {320, 238.5, 23, 23}' 'UIButton "取消" {20, 281.5, 167.5, 34}' 'UIButton #1 "确定" {187.5, 281.5, 167.5, 34}' \
  'UILabel "南京分部" {89, 134, 79, 40}' 'UIButton #10 {53.75, 621, 80, 35}'
LOG="$SHORTAGE_LOG" expect_not_list "# shortage: the order numbers" "the order numbers" 'UIButton #10 {53.75, 621, 80, 35} disabled'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the reason chooser" "the reason chooser" 'UILabel "不补货原因" {20, 200.5, 335, 20}' \
  'UITextField {40, 235.5, 285, 30}' 'UIButton {325, 235.5, 30, 30}' 'UIScrollView {20, 280.5, 335, 105}' \
  'UIButton "厂家缺货" {20, 280.5, 335, 35}' 'UIButton "型号停产" {20, 315.5, 335, 35}' \
  'UIButton "调拨在途" {20, 350.5, 335, 35}' 'UIButton "取消" {20, 386.5, 167.5, 34}' 'UIButton #1 "确定" {187.5, 386.5' \
  'UILabel "上海分部" {89, 174, 79, 40}'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the models after the answer" "the models after the answer" \
  'UILabel "海尔各型号集采缺断货信息" {137.5, 32' 'UILabel "1.海尔冰箱BCD-470" {10, 94, 213, 44}' \
  'UILabel "2.海尔冰箱BCD-216" {10, 138, 213, 44}' 'UILabel "35" {223, 138'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the weeks" "the weeks" 'UILabel "缺断货考核" {137.5, 32' \
  'UIButton {60, 74, 255, 44}' '月" {100, 74, 175, 44}' 'UILabel "第一周" {15, 123, 312, 44}' 'UILabel "第二周" {15, 167' \
  'UILabel "第三周" {15, 211' 'UILabel "第四周" {15, 255' 'UILabel "第五周" {15, 299' 'UILabel "第六周" {15, 343, 312, 44}'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the assessed goods" "the assessed goods" 'UILabel "各分部集采缺断货信息"' \
  'UILabel "南京分部" {98.75, 134' 'UIButton #10 "确认" {53.75, 621, 80, 35} disabled' \
  'UIButton #11 "申诉" {241.25, 621, 80, 35} disabled'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the appeal form" "the appeal form" 'UILabel "型号申请" {137.5, 32' \
  'UILabel "申诉人:" {20, 84, 80, 30}' 'UITextField "王芳" {93, 84, 182, 30}' 'UILabel "申诉原因:" {20, 124, 80, 60}' \
  'UITextView "到货延迟" {93, 124, 182, 60}' 'UILabel "申批人:" {20, 194, 80, 30}' 'UITextField "李明" {93, 194, 182, 30}' \
  'UIButton #555 "查询" {285, 84, 60, 30}' 'UIButton #556 "查询" {285, 194, 60, 30}' 'UIButton #557 "提交" {137.5, 254, 100, 30}'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the appeal approval" "the appeal approval" \
  'UILabel "缺断货考核申诉申请" {137.5, 32' 'UILabel "申诉人" {10, 64, 88, 30}' 'UILabel "员工编号" {99, 64' \
  'UILabel "申诉型号" {188, 64' 'UILabel "申诉原因" {277, 64' 'UILabel "美的空调KFR-35" {188, 95, 88, 44}' \
  'UILabel "海尔冰箱BCD-470" {188, 139' 'UILabel "海尔冰箱BCD-216" {188, 183, 88, 44}' 'UILabel "到货延迟" {277, 183' \
  'UIButton #611 {32.5, 627, 80, 35}' 'UIButton #612 {262.5, 627, 80, 35}'
LOG="$SHORTAGE_LOG" expect_list "# shortage: the approval after approving" "the approval after approving" \
  'UILabel "美的空调KFR-35" {188, 95, 88, 44}' 'UILabel "海尔冰箱BCD-470" {188, 139'
LOG="$SHORTAGE_LOG" expect_not_list "# shortage: the approval after approving" "the approval after approving" \
  'UILabel "海尔冰箱BCD-216"'
# The chain's replies reach the log as their tag and row count only: none
# of the records' keys (the people's accounts among them) is written.
for key in '"empAcccount"' '"examineAcccount"' '"divisionName"' '"appealReason"'; do
  if grep -qF -- "$key" "$SHORTAGE_LOG"; then
    echo "demo-ci: the shortage-chain log holds reply bodies ($key)" >&2
    exit 1
  fi
done

# ---- special checks ----
# The special tasks from the staff home (scripts/runs/special.uvs): the
# home's head, its totals (7, 2, 5) and the five deadline states with their
# counts; the past-due list's task with its span, status, progress and the
# two badges side by side at the right; the late task's detail under its
# panel (正在执行, the badge, 已超期 2 天 from the server's day); the tabs at
# 25, 151 and 277 over the three pages; the swipe to 完成专项 with the
# finished tasks' scores; 未完成专项 without the finished ones; the search's
# cancel button and its four hits on the page, a finished hit's detail (its
# report day as 完成时间, 任务完成); the page's own list after 取消, scrolled
# by a vertical flick.
SPECIAL_LOG="$RUN/runs/special/client.log"
expect_shots special special-home special-state-list special-detail-late special-tabs special-tabs-finished \
  special-tabs-unfinished special-tabs-search special-detail-finished special-tabs-cancelled
LOG="$SPECIAL_LOG" expect_list "# special: the home with its counts" "the special-task home" 'UILabel "专项"' \
  'UILabel "专项任务" {31, 73.5' 'UILabel "查看全部" {292, 73.5' 'UILabel "7" {52.5, 129' 'UILabel "全部专项"' \
  'UILabel "2" {177.5, 129' 'UILabel "完成专项"' 'UILabel "5" {302.5, 129' 'UILabel "未完成专项" {275, 186' \
  'UILabel "未完成专项" {31, 262.5' 'UILabel "已到期未提报" {30, 309.5' 'UILabel "今日到期未提报"' \
  'UILabel "即将到期未提报"' 'UILabel "其他进行中"' 'UILabel "已提报审批中" {30, 529.5' 'UILabel "1" {327, 529.5'
LOG="$SPECIAL_LOG" expect_list "# special: the past-due list" "the past-due list" 'UILabel "已到期未提报" {137.5, 32' \
  'UILabel "2018/03/01至2018/03/20" {24, 84' 'UILabel "春季门店陈列检查" {31, 110' 'UILabel "任务状态：任务执行"' \
  'UILabel "任务进度：60 %"' 'UILabel "已超期2天" {296, 81.5' 'UILabel "通报批评1次" {198, 81.5'
LOG="$SPECIAL_LOG" expect_not_list "# special: the past-due list" "the past-due list" '门店消防安全自查' '提报审批'
LOG="$SPECIAL_LOG" expect_list "# special: the late task's detail" "the late task's detail" 'UILabel "专项详情"' \
  'UILabel "任务流程：正在执行" {66, 79' 'UILabel "任务进度：60%"' 'UILabel "到期时间：2018/03/20"' \
  'UILabel "通报 1 次" {296, 82' 'UILabel "专项名称：" {46, 165' 'UILabel "春季门店陈列检查" {121, 165' \
  'UILabel "开始时间："' 'UILabel "2018/03/01"' 'UILabel "质量得分："' 'UILabel " 分"' 'UILabel "超期时间："' \
  'UILabel "已超期 2 天"' 'UILabel "点击按钮查看附件名称"'
LOG="$SPECIAL_LOG" expect_not_list "# special: the late task's detail" "the late task's detail" '完成时间' '查看附件"'
LOG="$SPECIAL_LOG" expect_list "# special: all tasks" "all tasks" 'UILabel "专项任务" {137.5, 32' \
  'UIButton "全部专项" {25, 64, 73, 39}' 'UIButton #1 "完成专项" {151, 64, 73, 39}' \
  'UIButton #2 "未完成专项" {277, 64, 73, 39}' 'UIScrollView {0, 154, 375, 513}' 'UITableView #10 {0, 154, 375, 513}' \
  'UILabel "春季门店陈列检查" {31, 200' 'UILabel "门店消防安全自查" {31, 363' 'UILabel "新品上市培训" {31, 526'
LOG="$SPECIAL_LOG" expect_list "# special: swiped to the finished tasks" "the finished page" \
  'UITableView #11 {0, 154, 375, 513}' 'UILabel "二月门店销售总结" {31, 200' 'UILabel "质量得分：95 分"' \
  'UILabel "年货节门店布置" {31, 363' 'UILabel "质量得分：88 分"' 'UILabel "任务状态：任务结束"'
LOG="$SPECIAL_LOG" expect_list "# special: the unfinished tasks" "the unfinished page" \
  'UITableView #12 {0, 154, 375, 513}' 'UILabel "春季门店陈列检查" {31, 200' 'UILabel "会员日活动方案" {31, 689' \
  'UILabel "任务状态：任务分派"'
LOG="$SPECIAL_LOG" expect_list "# special: the search's hits on the unfinished page" "the search's hits" \
  'UISearchBar "门店" {0, 104, 375, 50}' 'UINavigationButton "取消"' 'UITableView #12 {0, 154, 375, 513}' \
  'UILabel "春季门店陈列检查" {31, 200' 'UILabel "门店消防安全自查" {31, 363' 'UILabel "二月门店销售总结" {31, 526' \
  'UILabel "年货节门店布置" {31, 689'
LOG="$SPECIAL_LOG" expect_list "# special: a finished hit's detail" "the finished hit's detail" \
  'UILabel "任务流程：任务完成"' 'UILabel "质量得分：95 分"' 'UILabel "到期时间：2018/02/28"' 'UILabel "完成时间："' \
  'UILabel "2018/02/28" {121, 373' 'UILabel "完成进度："' 'UILabel "100%"' 'UILabel "100 分"' \
  'UILabel "二月门店销售总结" {121, 165'
LOG="$SPECIAL_LOG" expect_not_list "# special: a finished hit's detail" "the finished hit's detail" '超期时间' '通报 1 次'
LOG="$SPECIAL_LOG" expect_list "# special: the unfinished page's own list again, scrolled" "the page after the cancel" \
  'UIButton #2 "未完成专项"' 'UILabel "会员日活动方案"' 'UILabel "新品上市培训"' 'UITextField {8, 115, 359, 28}' \
  'UITableView #12 {0, 154, 375, 513}'
LOG="$SPECIAL_LOG" expect_not_list "# special: the unfinished page's own list again, scrolled" "the page after the cancel" \
  'UISearchBar "门店"' 'UINavigationButton "取消"'

# ---- meeting-tasks checks ----
# The meeting tasks from the grid (scripts/runs/meeting-tasks.uvs): 我的任务's
# newest card with its deadline strip, captions, wrapped name and
# description, giver, recipient, progress and 提报, and the list's 筛选; the
# last page's first task above "已显示全部"; the report form with its typed
# description and 80; the card showing 进度：80% at once; the detail's nine
# rows with the co-recipients and its history (the date above the time,
# the new report in it) under 提报; the second report reloading it; the
# calendar over the filter (the weekday row, 今天 selected, 确定); the
# filter with its picked deadline; its result; the issued tasks without
# report buttons; their first and stacked second filter results; a held
# meeting's tasks.
MT_LOG="$RUN/runs/meeting-tasks/client.log"
expect_shots meeting-tasks task-list task-list-footer task-report task-detail task-calendar task-filter tasks-issued
LOG="$MT_LOG" expect_list "# meeting-tasks: my tasks" "my tasks" 'UILabel "我的任务" {147.5, 27.5' \
  'UINavigationButton "筛选" {337, 29.5, 34, 25}' 'UILabel "完成时限：2018-06-25" {10, 64, 250, 30}' \
  'UILabel "任务编号：" {15, 104, 70, 16}' 'UILabel "RW2018025" {85, 104, 275, 16}' \
  'UILabel "第25项门店年中盘点与陈列整改（华北区重点门店）" {85, 130, 275, 42.544921875}' \
  'UILabel "任务描述：" {15, 182.544921875, 70, 16}' 'UILabel "王芳" {85, 255.3623046875, 100, 16}' \
  'UILabel "承接人：" {225, 255.3623046875, 80, 16}' 'UILabel "进度：30%" {225, 281.3623046875, 110, 15}' \
  'UIButton "提报" {15, 306.3623046875, 345, 30}' 'UILabel "第24项门店陈列整改" {85, 407.3623046875' \
  'LoadMoreView {0, 2432.173828125, 375, 40}'
LOG="$MT_LOG" expect_list "# meeting-tasks: the last page" "the last page" 'UILabel "第1项新品铺货检查" {85, 477.61' \
  'UILabel "进度：7%" {225, 588.43' 'UIButton #24 "提报" {15, 613.43' 'UILabel "已显示全部" {0, 648.43'
LOG="$MT_LOG" expect_list "# meeting-tasks: the report form" "the report form" 'UILabel "进度描述:" {10, 74, 78, 30}' \
  'UITextView "已完成五家门店盘点" {98, 69, 257, 166.75}' 'UILabel "进度百分比:" {10, 245.75, 78, 30}' \
  'UITextField "80" {98, 245.75, 60, 25}' 'UILabel "%" {158, 245.75, 30, 30}' 'UINavigationButton "提交" {337, 29.5, 34, 25}' \
  'UILabel "提报" {167.5, 27.5, 40, 29}'
LOG="$MT_LOG" expect_list "# meeting-tasks: the card after the report" "the card after the report" \
  'UILabel "RW2018025" {85, 10' 'UILabel "进度：80%" {225, 281.36' 'UILabel "我的任务" {147.5, 27.5'
LOG="$MT_LOG" expect_list "# meeting-tasks: the detail" "the task detail" 'UILabel "任务详情" {147.5, 27.5' \
  'UINavigationButton "提报" {337, 29.5, 34, 25}' 'UILabel "任务编号:" {10, 84, 75, 18.82421875}' \
  'UILabel "第25项门店年中盘点与陈列整改（华北区重点门店）" {95, 112.82421875, 261.4296875, 37.6484375}' \
  'UILabel "责任单位:" {10, 284.59375, 75, 18.82421875}' 'UILabel "孙丽   张伟   " {95, 313.41796875' \
  'UILabel "完成时间:" {10, 371.06640625, 75' 'UILabel "提报时间" {10, 399.890625, 80, 30}' \
  'UILabel "任务进度描述" {150, 399.890625, 215, 30}' 'UILabel "已完成三家门店的盘点" {150, 429.890625, 215, 40}' \
  'UILabel "80" {90, 509.890625, 60, 40}' 'UILabel "已完成五家门店盘点" {150, 509.890625, 215, 40}'
LOG="$MT_LOG" expect_list "# meeting-tasks: the detail after the second report" "the detail reloaded" \
  'UILabel "80" {90, 509.890625, 60, 40}' 'UILabel "90" {90, 549.890625, 60, 40}' \
  'UILabel "剩余门店本周完成" {150, 549.890625, 215, 40}'
LOG="$MT_LOG" expect_list "# meeting-tasks: the calendar" "the calendar" 'UILabel "一" {43.9453125, 206, 41.015625, 41.015625}' \
  'UILabel "日" {290.0390625, 206, 41.015625, 41.015625}' 'UIButton #131' '"今天" {' 'UIButton "确定" {112.5, 503.109375, 150, 30}' \
  'UILabel "完成时限:" {7, 184, 60, 30}'
LOG="$MT_LOG" expect_list "# meeting-tasks: the filter" "the filter" 'UILabel "筛选" {167.5, 27.5' \
  'UILabel "任务名称:" {7, 94, 60, 30}' 'UITextField {74, 139, 102.5, 30} disabled' 'UILabel "至" {213, 139, 15, 30}' \
  'UITextField "20' 'UIButton "清空" {20, 274, 335, 30}' 'UINavigationButton "完成" {337, 29.5, 34, 25}'
LOG="$MT_LOG" expect_not_list "# meeting-tasks: the filter" "the filter" 'UILabel "一" {'
LOG="$MT_LOG" expect_list "# meeting-tasks: the filter result" "the filter result" 'UILabel "我的任务" {147.5, 27.5' \
  'UILabel "进度：90%" {225, 281.36'
LOG="$MT_LOG" expect_not_list "# meeting-tasks: the filter result" "the filter result" 'UINavigationButton "筛选"'
LOG="$MT_LOG" expect_list "# meeting-tasks: the issued tasks" "the issued tasks" 'UILabel "我下达的任务" {' \
  'UINavigationButton "筛选" {337, 29.5, 34, 25}' 'UILabel "第2项区域经理述职安排" {85, 130' 'UILabel "第1项季度复盘材料汇总" {85, 311.54' 'UILabel "张伟" {305, ' \
  'UILabel "第4项巡店培训计划编写"'
LOG="$MT_LOG" expect_not_list "# meeting-tasks: the issued tasks" "the issued tasks" '"提报" {'
LOG="$MT_LOG" expect_list "# meeting-tasks: the first filter result" "the first issued filter" \
  'UILabel "第3项春季促销巡店整改" {85, 130' 'UILabel "第4项巡店培训计划编写" {85, 311.544921875' 'UINavigationButton "筛选"'
LOG="$MT_LOG" expect_list "# meeting-tasks: the second filter result" "the stacked issued filter" \
  'UILabel "第4项巡店培训计划编写" {85, 130, 275, 22.2724609375}' 'UINavigationButton "筛选"' 'UILabel "我下达的任务" {'
LOG="$MT_LOG" expect_not_list "# meeting-tasks: the second filter result" "the stacked issued filter" '第3项春季促销巡店整改'
LOG="$MT_LOG" expect_list "# meeting-tasks: the held meeting's tasks" "a held meeting's tasks" \
  'UILabel "第22项员工培训安排" {85, 130' 'UILabel "第21项巡店问题跟进"' 'UINavigationButton "筛选"' 'UILabel "我的任务" {147.5'
# ---- sales-tasks checks ----
# The sales tasks from the app grid (scripts/runs/sales-tasks.uvs): the two
# store tasks; a task's six facts and its add button; the split's header
# (task amount, 剩余金额:10.0000万元), column band, one row per category and
# 提交; 60 % filling 60000.0 and 40000 filling 40 % with the remainder at
# 0.0000万元; the staff picker's search field and the task's three
# employees; the supervisors on the rows' buttons; 提交成功; the task split
# to the end without 提交; the split records newest first with the new
# shares; the swiped row's 删除 and the row gone after 删除成功; the
# category tasks with the new 彩电 share; a category task's six facts; the
# category staff (two 陈静); the category split's 600.0 at 60 % and 40 % for
# 400 at 剩余金额:0.0元, the "+" under the rows and 提交 below it; 提交成功;
# the category picker and the record detail opened by name; the clerk's
# tasks in four columns with the 60000.0 share.
SALES_LOG="$RUN/runs/sales-tasks/client.log"
expect_shots sales-tasks store-tasks staff-picker store-task-split split-records-swipe category-split my-sales-tasks
LOG="$SALES_LOG" expect_list "# sales: the store tasks" "the store tasks" 'UILabel "门店销售任务" {137.5, 32' \
  'UITableView {0, 64, 375, 603}' 'UILabel "2026年1月新街口旗舰店销售任务" {15, 76.5' 'UILabel "2026年春节冲刺任务" {15, 120.5'
LOG="$SALES_LOG" expect_list "# sales: the store task's detail" "the store task's detail" 'UILabel "区间" {15, 76.5' \
  'UILabel "2026-01"' 'UILabel "分部名称"' 'UILabel "南京分部"' 'UILabel "门店名称"' 'UILabel "新街口旗舰店"' \
  'UILabel "任务总额"' 'UILabel "100000"' 'UILabel "已完成"' 'UILabel "32000"' 'UILabel "完成占比"' 'UILabel "32%"' \
  'UIButton {353, 33, 18, 18}'
LOG="$SALES_LOG" expect_list "# sales: the empty split" "the empty split" 'UILabel "门店任务金额:100000元" {5, 64' \
  'UILabel "剩余金额:10.0000万元" {187.5, 64' 'UILabel "品类" {0, 92' 'UILabel "占比(%)" {93.75, 92' \
  'UILabel "金额(元)" {187.5, 92' 'UILabel "人员" {281.25, 92' 'UILabel "彩电" {0, 122' 'UILabel "空调" {0, 156' \
  'UITextField {88.75, 126, 93.75, 26}' 'UIButton "选择人员" {286.25, 126' 'UIButton "提交" {30, 205, 315, 30}'
LOG="$SALES_LOG" expect_list "# sales: the split typed" "the typed split" 'UITextField "60" {88.75, 126' \
  'UITextField "60000.0" {187.5, 126' 'UITextField "40" {88.75, 160' 'UITextField "40000" {187.5, 160' \
  'UILabel "剩余金额:0.0000万元"'
LOG="$SALES_LOG" expect_list "# sales: the staff picker" "the staff picker" 'UILabel "人员列表" {137.5, 32' \
  'UITextField {8, 67.5, 359, 28}' 'UITableView {0, 99, 375' 'UILabel "李明" {15, 111.5' 'UILabel "王芳" {15, 155.5' \
  'UILabel "张伟" {15, 199.5'
LOG="$SALES_LOG" expect_list "# sales: the split with both supervisors" "the split with its supervisors" \
  'UIButton "李明" {286.25, 126' 'UIButton "王芳" {286.25, 160' 'UITextField "60000.0"' 'UILabel "剩余金额:0.0000万元"'
LOG="$SALES_LOG" expect_list "# sales: the split sent" "the sent split" 'UILabel "提交成功"'
LOG="$SALES_LOG" expect_list "# sales: back on the store tasks" "the store tasks again" \
  'UILabel "2026年1月新街口旗舰店销售任务" {15, 76.5' 'UILabel "门店销售任务" {137.5, 32'
LOG="$SALES_LOG" expect_list "# sales: the split of the task split to the end" "the task split to the end" \
  'UILabel "剩余金额:0.0000万元" {187.5, 64' 'UILabel "彩电" {0, 122'
LOG="$SALES_LOG" expect_not_list "# sales: the split of the task split to the end" "the task split to the end" \
  'UIButton "提交"'
LOG="$SALES_LOG" expect_list "# sales: the split records" "the split records" 'UILabel "我的拆分记录" {137.5, 32' \
  'UILabel #10 "王芳" {0, 64, 125, 44}' 'UILabel #11 "40000" {125, 64' 'UILabel #12 "基本销售任务" {250, 64' \
  'UILabel #10 "李明" {0, 108' 'UILabel #11 "60000.0" {125, 108' 'UILabel #10 "张伟" {0, 152' 'UILabel #11 "3000" {125, 196'
LOG="$SALES_LOG" expect_list "# sales: a record swiped" "the swiped record" 'UIButton "删除" {301, 64, 74, 44}' \
  'UILabel #11 "40000" {51, 64'
LOG="$SALES_LOG" expect_list "# sales: the record deleted" "the records after the delete" 'UILabel "删除成功"' \
  'UILabel #10 "李明" {0, 64' 'UILabel #10 "张伟" {0, 108' 'UILabel #10 "王芳" {0, 152'
LOG="$SALES_LOG" expect_not_list "# sales: the record deleted" "the records after the delete" 'UILabel #11 "40000"'
LOG="$SALES_LOG" expect_list "# sales: the category tasks" "the category tasks" 'UILabel "品类销售任务" {137.5, 32' \
  'UILabel "基本销售任务" {15, 76.5' 'UILabel "1000      彩电"' 'UILabel "目标任务" {15, 120.5' 'UILabel "800      空调"' \
  'UILabel "60000.0      彩电"'
LOG="$SALES_LOG" expect_list "# sales: the category task's detail" "the category task's detail" \
  'UILabel "品类销售任务明细"' 'UILabel "任务类型" {15, 76.5' 'UILabel "任务总额"' 'UILabel "品类名称"' \
  'UILabel "预期金额"' 'UILabel "1200"' 'UILabel "已完成"' 'UILabel "达成率"' 'UILabel "30%"' 'UIButton {353, 33, 18, 18}'
LOG="$SALES_LOG" expect_list "# sales: the category staff" "the category staff" 'UILabel "人员列表"' \
  'UILabel "李明" {15, 111.5' 'UILabel "陈静" {15, 155.5' 'UILabel "陈静" {15, 199.5' 'UILabel "刘洋" {15, 243.5'
LOG="$SALES_LOG" expect_list "# sales: the category split" "the category split" 'UILabel "门店任务金额:100000元"' \
  'UILabel "剩余金额:0.0元" {187.5, 64' 'UILabel "品类员工姓名" {0, 92, 125, 30}' 'UILabel "陈静" {0, 122' \
  'UITextField "60" {120, 126' 'UITextField "600.0" {250, 126' 'UILabel "刘洋" {0, 156' 'UITextField "40" {120, 160' \
  'UITextField "400" {250, 160' 'UIButton "+" {0, 190, 80, 30}' 'UIButton "提交" {30, 232, 315, 28}' \
  'UILabel "品类销售任务" {137.5, 32'
LOG="$SALES_LOG" expect_list "# sales: the category split sent" "the sent category split" 'UILabel "提交成功"'
LOG="$SALES_LOG" expect_list "# sales: the category picker opened by name" "the category picker" \
  'UILabel "品类列表" {137.5, 32' 'UILabel "彩电" {15, 76.5' 'UILabel "空调" {15, 120.5' 'UILabel "冰洗" {15, 164.5'
LOG="$SALES_LOG" expect_list "# sales: the record detail opened by name" "the record detail" \
  'UILabel "门店销售任务" {137.5, 32' 'UILabel "基本销售任务" {15, 120.5' 'UILabel "5万"' 'UILabel "目标任务"' \
  'UILabel "3万"' 'UILabel "挑战任务"' 'UILabel "2万"'
LOG="$SALES_LOG" expect_list "# sales: the clerk's tasks" "the clerk's tasks" 'UILabel "我的销售任务" {137.5, 32' \
  'UILabel "任务类型" {0, 64, 93.75, 44}' 'UILabel "任务总额" {93.75, 64' 'UILabel "实际金额" {187.5, 64' \
  'UILabel "达成率" {281.25, 64' 'UILabel #11 "8000" {93.75, 108' 'UILabel #13 "32.5%" {281.25, 108' \
  'UILabel #11 "60000.0" {93.75, 152' 'UILabel #13 "0%" {281.25, 152'
# ---- crm-form checks ----
# The customer form (scripts/runs/crm-form.uvs): a new customer with both
# sections, the region, category and date sheets and a contact import,
# saved and then edited.
CRMF_LOG="$RUN/runs/crm-form/client.log"
expect_shots crm-form crm-form-new crm-form-expanded crm-form-region crm-form-category crm-form-date \
  crm-contact-picker crm-form-edit
LOG="$CRMF_LOG" expect_list "# crm-form: the new form" "the new form" 'UILabel "新建客户" {137.5, 32, 100, 20}' \
  'UIButton "提交" {311, 27, 60, 30}' 'UITableView {0, 64, 375, 667}' 'UILabel "客户姓名" {10, ' \
  'UITextField "韩梅梅" {98, ' 'UILabel "客户电话" {10, ' 'UITextField #1000 "13512345678" {98, ' \
  'UIImageView #1323 image:icon_新建客户_电话薄 {335, ' 'UILabel "添加电话" {159.5, ' 'UILabel "基本信息" {10, ' \
  'UILabel "商品信息" {10, ' 'UIButton "完成" {300, 667, 75, 44}' 'UILabel "地区" {147.5, 667, 80, 44}' \
  'UIDatePicker {0, 711, 375, 165}'
LOG="$CRMF_LOG" expect_not_list "# crm-form: the new form" "the new form" '群体' '意向商品' 'UIImageView #1001 image:icon_移除'
LOG="$CRMF_LOG" expect_list "# crm-form: 房子 自有" "the basic rows with 房子 自有" 'UILabel "房子" {30, ' \
  'UILabel "自有" {116, ' 'UILabel "装修性质" {30, ' 'UILabel "未装修" {116, ' 'UILabel "已装修" {206, ' \
  'UILabel "住房格局" {30, ' 'UILabel "两室" {116, ' 'UILabel "三室" {206, ' 'UILabel "四室" {296, ' \
  'UILabel ">四室" {116, ' 'UILabel "平米" {305, ' 'UILabel "收入" {30, ' 'UILabel "元" {305, ' \
  'UILabel "住址" {30, ' 'UILabel "所在地区" {10, ' 'UILabel "请选择" {103, ' 'UILabel "街道" {10, ' \
  'UITextView {103, '
LOG="$CRMF_LOG" expect_not_list "# crm-form: 房子 自有" "the basic rows with 房子 自有" '住房性质' '租住'
LOG="$CRMF_LOG" expect_list "# crm-form: the region sheet" "the region sheet" 'UIButton "取消" {0, 367, 75, 44}' \
  'UIButton "完成" {300, 367, 75, 44}' 'UILabel "地区" {147.5, 367, 80, 44}' 'UILabel "所在地区" {10, ' \
  'UILabel "请选择" {103, '
LOG="$CRMF_LOG" expect_list "# crm-form: the region chosen" "the region row after the sheet" \
  'UILabel "北京市市辖区东城区" {103, ' 'UILabel "地区" {147.5, 667, 80, 44}'
LOG="$CRMF_LOG" expect_list "# crm-form: the category sheet" "the category sheet over a wanted row" \
  'UIButton "取消" {0, 367, 75, 44}' 'UIButton "完成" {300, 367, 75, 44}' 'UILabel "意向商品" {38, ' \
  'UILabel "一级品类" {29, ' 'UILabel #1000 "请选择" {113, ' 'UILabel #1001 "请选择" {113, ' 'UILabel "品 牌" {29, ' \
  'UIImageView #1000 image:icon_移除 {345, ' 'UILabel "添加意向商品" {144.5, ' 'UILabel "添加已买商品" {144.5, '
LOG="$CRMF_LOG" expect_not_list "# crm-form: the category sheet" "the category sheet over a wanted row" \
  'UILabel "地区" {147.5, 367' '已购商品'
LOG="$CRMF_LOG" expect_list "# crm-form: the date sheet" "the date sheet over a bought row" \
  'UIButton "取消" {0, 452, 75, 44}' 'UIButton "完成" {300, 452, 75, 44}' 'UIDatePicker {0, 496, 375, 165}' \
  'UILabel "已购商品" {38, ' 'UILabel "购买日期" {29, ' 'UILabel #1000 "请选择购买日期" {113, ' \
  'UILabel #1000 "鞋服" {113, ' 'UILabel #1001 "鞋子" {113, '
LOG="$CRMF_LOG" expect_list "# crm-form: the goods rows" "the wanted and bought rows" 'UILabel "意向商品" {38, ' \
  'UILabel #1000 "鞋服" {113, ' 'UILabel #1001 "鞋子" {113, ' 'UILabel "已购商品" {38, ' 'UILabel #1001 "鞋服" {113, ' \
  'UILabel #1002 "请选择" {113, ' 'UIImageView #1002 image:icon_移除 {345, ' 'UIDatePicker {0, 711, 375, 165}'
LOG="$CRMF_LOG" expect_not_list "# crm-form: the goods rows" "the wanted and bought rows" '请选择购买日期'
LOG="$CRMF_LOG" expect_list "# crm-form: the contact picker" "the contact picker" 'UILabel "通讯录" {157.5, ' \
  'UINavigationButton "取消" {337, ' 'UILabel "陈 建国" {15, 64, 345, 44}' 'UILabel "林 美华" {15, 108, 345, 44}' \
  'UILabel "何 静" {15, 152, 345, 44}'
LOG="$CRMF_LOG" expect_not_list "# crm-form: the contact picker" "the contact picker" '"新建客户"' '客户姓名'
LOG="$CRMF_LOG" expect_list "# crm-form: the contact imported" "the form after the contact import" \
  'UITextField "陈建国" {98, ' 'UITextField #1000 "13911112222" {98, ' 'UITextField #1001 "021-5888 6666" {98, ' \
  'UIImageView #1001 image:icon_移除 {345, ' 'UILabel "添加电话" {159.5, ' 'UILabel "新建客户" {137.5, 32, 100, 20}'
LOG="$CRMF_LOG" expect_not_list "# crm-form: the contact imported" "the form after the contact import" '韩梅梅' \
  '13512345678' '通讯录'
LOG="$CRMF_LOG" expect_list "# crm-form: the list after the save" "the list with the new customer" \
  'UILabel "VESK客户管理" {137.5, 32, 100, 20}' 'UILabel "陈建国" {80, 120, 145, 24}' \
  'UILabel "13911112222" {225, 120, 138, 24}' 'UILabel "上班族" {4, 164, 68, 20}' 'UILabel "鞋子" {84, 159.5, 26, 19}' \
  'UILabel "鞋服" {126, 159.5, 26, 19}' 'UILabel "张伟" {80, 208, 145, 24}'
LOG="$CRMF_LOG" expect_list "# crm-form: the edit form" "the edit form" 'UILabel "编辑客户" {137.5, 32, 100, 20}' \
  'UIButton "提交" {311, 27, 60, 30}' 'UITextField "陈建国" {98, ' 'UITextField #1000 "13911112222" {98, ' \
  'UITextField #1001 "021-5888 6666" {98, ' 'UILabel "基本信息" {10, ' 'UILabel "商品信息" {10, '
LOG="$CRMF_LOG" expect_not_list "# crm-form: the edit form" "the edit form" '"新建客户"' '群体'
LOG="$CRMF_LOG" expect_list "# crm-form: the list after the edit" "the list after the edit" \
  'UILabel "VESK客户管理" {137.5, 32, 100, 20}' 'UILabel "陈建国" {80, 120, 145, 24}' 'UILabel "张伟" {80, 208, 145, 24}'
LOG="$CRMF_LOG" expect_not_list "# crm-form: the list after the edit" "the list after the edit" '编辑客户'
LOG="$CRMF_LOG" expect_list "# crm-form: the edited detail" "the edited customer's detail" \
  'UILabel "客户详情" {137.5, 32, 100, 20}' 'UILabel "陈建国" {90, 82, 270, 26}' 'UILabel "上班族" {90, 114, 270, 22}' \
  'UILabel "已婚" {97, ' 'UILabel "男" {97, ' 'UILabel "自有 " {97, ' 'UILabel "13911112222" {97, ' \
  'UILabel "021-5888 6666" {97, '
LOG="$CRMF_LOG" expect_not_list "# crm-form: the edited detail" "the edited customer's detail" '未婚'

# ---- store-products checks ----
# The price changes and the customer count from the app grid
# (scripts/runs/store-products.uvs): the two tabs over the unconfirmed notices; a
# notice's eight lines and 确认; 请求成功 with one notice left; the confirmed
# tab's notice. The coupon choice's two rows; the awaiting applications
# with their numbers, applicants and column header; an application's
# fourteen lines with 同意 and 不同意; the list without the approved one. 集客
# with its hint over an empty list; the scanner over it; two codes counted
# in the current hour's slot with 扫码次数: and 当日总数:2; 上传 turning the
# slot's button to 已上传. The clerk's new-product report: the choice's two
# kinds; the empty new-model form with its rows, picture buttons and 提报
# (tag 101); the server's three categories under the category button; the
# brands' first page; a search for 海 listing 海尔 and 海信 only; the form with
# 空调, 海信, the typed texts and three photos; 成功 and the choice again. The
# manager's reports to handle with the clerk's (李明, 65E8) below the
# fixture's three; its handling with the three photos as sent; the list
# without it once imported.
STORE_NEW_LOG="$RUN/runs/store-products/client.log"
expect_shots store-products price-changes price-change-detail coupon-lists coupon-detail customer-count-empty customer-count customer-count-uploaded new-product-choice brand-picker new-model-form clerk-report-listed clerk-report-handling
LOG="$STORE_NEW_LOG" expect_list "# prices: the unconfirmed notices" "the unconfirmed notices" \
  'UILabel "价格变动通知" {137.5, 32' 'UIButton #100 "未确认价格" {0, 64, 187.5, 40}' 'UIButton #101 "已确认价格" {187.5, 64' \
  'UILabel "海信55英寸电视" {15, 106' 'UILabel "美的1.5匹空调" {15, 150'
LOG="$STORE_NEW_LOG" expect_list "# prices: a notice's detail" "a notice's detail" 'UILabel "价格推送时间:2026-12-30 09:00"' \
  'UILabel "销售组织:1010"' 'UILabel "销售组织描述:南京分部"' 'UILabel "门店:S0101"' 'UILabel "门店描述:新街口旗舰店"' \
  'UILabel "商品代码:100200300"' 'UILabel "商品描述:海信55英寸电视"' 'UILabel "现标牌价:3299.00"' \
  'UIButton #110 "确认" {147.5, 344, 80, 35}'
LOG="$STORE_NEW_LOG" expect_list "# prices: the notice confirmed" "the confirmed notice" 'UILabel "美的1.5匹空调"'
LOG="$STORE_NEW_LOG" expect_not_list "# prices: the notice confirmed" "the confirmed notice" 'UILabel "海信55英寸电视"'
LOG="$STORE_NEW_LOG" expect_list "# prices: the confirmed notices" "the confirmed tab" 'UILabel "小天鹅滚筒洗衣机"'
LOG="$STORE_NEW_LOG" expect_list "# coupons: the choice" "the coupon choice" 'UILabel "店长券管理" {137.5, 32' \
  'UILabel #11 "已审核" {50, 64' 'UILabel #11 "未审核" {50, 114'
LOG="$STORE_NEW_LOG" expect_list "# coupons: the applications awaiting review" "the awaiting applications" \
  'UILabel "未审核" {137.5, 32' 'UILabel "申请单号"' 'UILabel "申请人"' 'UILabel "1 ."' 'UILabel "SQ20261230001"' \
  'UILabel "王芳"' 'UILabel "2 ."' 'UILabel "SQ20261230002"' 'UILabel "张伟"'
LOG="$STORE_NEW_LOG" expect_list "# coupons: an application's detail" "an application's detail" \
  'UILabel "申请单号:SQ20261230001" {30, 74' 'UILabel "申请日期:2026-12-30"' 'UILabel "审批人编号:10086"' \
  'UILabel "申请人姓名:王芳"' 'UILabel "公司编码:1010"' 'UILabel "公司名称:南京分部"' 'UILabel "门店编码:S0101"' \
  'UILabel "门店名称:新街口旗舰店"' 'UILabel "商品编码:100200300"' 'UILabel "商品名称:海信55英寸电视"' \
  'UILabel "申请数量:1"' 'UILabel "单台限价:3999 元"' 'UILabel "单台成交价:3899 元"' 'UILabel "单台店长券使用金额:100 元"' \
  'UIButton #1 {40, 484, 80, 35}' 'UIButton #2 {190, 484, 80, 35}'
LOG="$STORE_NEW_LOG" expect_list "# coupons: the list after the approval" "the list after the approval" \
  'UILabel "SQ20261230002"'
LOG="$STORE_NEW_LOG" expect_not_list "# coupons: the list after the approval" "the list after the approval" \
  'UILabel "SQ20261230001"'
LOG="$STORE_NEW_LOG" expect_list "# customer count: the empty page" "the empty customer count" 'UILabel "集客"' \
  'UILabel "此统计数据每60分钟自动上传,请勿频繁上传数据" {10, 64'
LOG="$STORE_NEW_LOG" expect_not_list "# customer count: the empty page" "the empty customer count" 'UILabel "扫码次数:"'
LOG="$STORE_NEW_LOG" expect_list "# customer count: the scanner" "the scanner" 'UILabel "将二维码放入框内,即可自动扫描"'
LOG="$STORE_NEW_LOG" expect_list "# customer count: two codes counted" "the counted codes" 'UILabel "当日总数:2"' \
  'UILabel "扫码次数:"' 'UILabel "2"' 'UIButton "上传"'
LOG="$STORE_NEW_LOG" expect_list "# customer count: the slot uploaded" "the uploaded slot" 'UIButton "已上传"' \
  'UILabel "当日总数:2"'
LOG="$STORE_NEW_LOG" expect_not_list "# customer count: the slot uploaded" "the uploaded slot" 'UIButton "上传"'
LOG="$STORE_NEW_LOG" expect_list "# new products: the choice" "the new-product choice" 'UILabel "新品信息" {137.5, 32' \
  'UITableView {10, 74, 355, 593}' 'UILabel "新品类" {25, 74, 292, 50}' 'UILabel "新型号" {25, 124, 292, 50}'
LOG="$STORE_NEW_LOG" expect_list "# new products: the empty new-model form" "the empty new-model form" \
  'UILabel "新型号信息录入"' 'UILabel "新品类:" {10, 74, 73, 30}' 'UIButton "点击选择品类" {85, 76, 290, 25}' \
  'UIButton "点击选择品牌" {85, 114, 290, 30}' 'UILabel "新品型号:"' 'UILabel "主要商品描述:" {10, 194, 115, 30}' \
  'UITextView #13 {116, 194, 257, 90}' 'UIButton #10 {85, 294' 'UIButton #11 ' 'UIButton #12 ' \
  'UILabel "经营商家:" {10, 374' 'UIButton #101 "提报" {147.5, 434, 80, 35}'
LOG="$STORE_NEW_LOG" expect_list "# new products: the category drop-down" "the category drop-down" \
  'UITableView {85, 101, 290, 150}' 'UILabel "彩电" {100, 101, 260, 25}' 'UILabel "空调" {100, 126, 260, 25}' \
  'UILabel "冰洗" {100, 151, 260, 25}'
LOG="$STORE_NEW_LOG" expect_list "# new products: the brands' first page" "the brands' first page" \
  'UILabel "选择品牌" {137.5, 32' 'UITableView {0, 108, 375, 559}' 'UILabel "海尔" {15, 121.5' 'UILabel "美的"' \
  'UILabel "索尼"'
LOG="$STORE_NEW_LOG" expect_list "# new products: the brand search" "the brand search" 'UITextField "海"' \
  'UILabel "海尔" {15, 121.5' 'UILabel "海信" {15, 165.5'
LOG="$STORE_NEW_LOG" expect_not_list "# new products: the brand search" "the brand search" 'UILabel "美的"' 'UILabel "格力"'
LOG="$STORE_NEW_LOG" expect_list "# new products: the form filled with three photos" "the filled form" \
  'UIButton "空调" {85, 76, 290, 25}' 'UIButton "海信" {85, 114, 290, 30}' 'UITextField "65E8"' \
  'UITextView #13 "四K激光电视"' 'UITextField "南京苏宁"' 'UIButton #101 "提报"'
LOG="$STORE_NEW_LOG" expect_list "# new products: the report sent" "the report sent" 'UILabel "新品信息" {137.5, 32' \
  'UILabel "新型号" {25, 124'
LOG="$STORE_NEW_LOG" expect_list "# new products: the clerk's report among those to handle" "the clerk's report listed" \
  'UILabel "新品信息" {137.5, 32' 'UILabel "提报人" {10, 74' 'UILabel "王芳" {10, 104' 'UILabel "李明" {10, 224, 88.75, 40}' \
  'UILabel "空调" {98.75, 224' 'UILabel "65E8" {187.5, 224' 'UILabel "南京苏宁" {276.25, 224'
LOG="$STORE_NEW_LOG" expect_list "# new products: the clerk's report with its photos" "the clerk's report handled" \
  'UILabel "新品提报通知" {137.5, 32' 'UILabel "新品类型:空调"' 'UILabel "新品型号:65E8"' 'UILabel "商品描述:四K激光电视"' \
  'UIImageView #41 image:newCategoryImg1' 'UIImageView #42 image:newCategoryImg2' \
  'UIImageView #43 image:newCategoryImg3' 'UILabel "经营商家:南京苏宁"' 'UIButton #20 {53.75, 621, 80, 35}'
LOG="$STORE_NEW_LOG" expect_not_list "# new products: the clerk's report with its photos" "the clerk's report handled" \
  'image:addPicture_normal'
LOG="$STORE_NEW_LOG" expect_list "# new products: the clerk's report imported" "the clerk's report imported" \
  'UILabel "新品信息" {137.5, 32' 'UILabel "王芳" {10, 104' 'UILabel "刘洋" {10, 184'
LOG="$STORE_NEW_LOG" expect_not_list "# new products: the clerk's report imported" "the clerk's report imported" \
  'UILabel "65E8"' 'UILabel "南京苏宁"'

# ---- store-handling checks ----
# The manager's new-product reports from the app grid
# (scripts/runs/store-handling.uvs): 新品信息 with its four column titles
# over the three reports; 王芳's report with its lines, its three pictures and
# the two answers; a picture alone at its own size, centred; the number list
# with two codes; the list without the imported report; the reason chooser
# with the three reasons; the list without the declined one.
STORE_HANDLING_LOG="$RUN/runs/store-handling/client.log"
expect_shots store-handling new-product-reports new-product-handling picture-view
LOG="$STORE_HANDLING_LOG" expect_list "# new products: the reports to handle" "the reports to handle" \
  'UILabel "新品信息" {137.5, 32' 'UILabel "提报人" {10, 74, 88.75, 30}' 'UILabel "新品类型"' 'UILabel "新品型号"' \
  'UILabel "经销商"' 'UILabel "王芳" {10, 104, 88.75, 40}' 'UILabel "冰箱"' 'UILabel "南京海尔商贸"' \
  'UILabel "张伟" {10, 144' 'UILabel "智能投影仪"' 'UILabel "刘洋" {10, 184' 'UILabel "KFR-35GW/N8"'
LOG="$STORE_HANDLING_LOG" expect_list "# new products: a report's handling" "a report's handling" \
  'UILabel "新品提报通知" {137.5, 32' 'UILabel "新品类型:冰箱" {10, 64, 355, 30}' 'UILabel "新品型号:BCD-520WDPZU1"' \
  'UILabel "商品描述:对开门风冷无霜,一级能效,520升" {10, 120' 'UILabel "图片展示:"' \
  'UIImageView #41 image:newCategoryImg1 {85, ' 'UIImageView #42 image:newCategoryImg2' \
  'UIImageView #43 image:newCategoryImg3' 'UILabel "经营商家:南京海尔商贸"' 'UIButton #20 {53.75, 621, 80, 35}' \
  'UIButton #21 {241.25, 621, 80, 35}'
LOG="$STORE_HANDLING_LOG" expect_not_list "# new products: a report's handling" "a report's handling" \
  'image:addPicture_normal' 'UIButton #31 {85, 169.232421875, 97.33333333333333, 80} disabled'
LOG="$STORE_HANDLING_LOG" expect_list "# new products: a picture" "the picture view" 'UILabel "图片" {137.5, 32' \
  'UIImageView #1 image:newCategoryImg1 {127.5, 320.5, 120, 90}'
LOG="$STORE_HANDLING_LOG" expect_list "# new products: two codes typed" "the number list" 'UILabel "商品编码"' \
  'UITextField "100200300" {40, 238.5' 'UITextField "100200301" {40, 268.5' 'UIButton #1 "确定"'
LOG="$STORE_HANDLING_LOG" expect_list "# new products: the list after the import" "the list after the import" \
  'UILabel "张伟" {10, 104' 'UILabel "刘洋" {10, 144'
LOG="$STORE_HANDLING_LOG" expect_not_list "# new products: the list after the import" "the list after the import" \
  'UILabel "王芳"'
LOG="$STORE_HANDLING_LOG" expect_list "# new products: the reason chooser" "the reason chooser" 'UILabel "不引进原因"' \
  'UIButton "价格无竞争力"' 'UIButton "厂家资质不全"' 'UIButton "市场需求不足"' 'UILabel "经营商家:江苏极米科技"'
LOG="$STORE_HANDLING_LOG" expect_list "# new products: the list after the decline" "the list after the decline" \
  'UILabel "刘洋" {10, 104' 'UILabel "新品信息"'
LOG="$STORE_HANDLING_LOG" expect_not_list "# new products: the list after the decline" "the list after the decline" \
  'UILabel "张伟"' 'UILabel "王芳"'

# ---- share checks ----
# The shared-service centre from the me tab's grid (scripts/runs/share.uvs):
# 共享服务 in the add-app list and on the grid; the home's segmented title
# with the to-do badge 7, the status titles with the counts 3, 12 and 15,
# the unfinished bills with their 流程跟踪 buttons on the first page of the
# pager and the completed ones (an empty name as a space, no next step as
# 无) on the second; the first bill's flow: its header with the support
# number and the timeline from the next step down to the first finished
# one; the completed page after a swipe; the to-do rows with their
# applicants, times and approvers; the search with its type buttons,
# fields and 清空; the date sheet; both dates set from it; the results of
# all fifteen bills under 搜索我的单据, paged to the end with 已显示全部; the
# to-do search by a bill number with that one to-do under 搜索我的任务.
SHARE_LOG="$RUN/runs/share/client.log"
expect_shots share share-home share-flow share-home-completed share-todo share-search share-search-date \
  share-search-results share-search-end share-search-todo
LOG="$SHARE_LOG" expect_list "# share: the add-app list" "the add-app list" 'UILabel "共享服务" {76, 321, 195, 22}'
LOG="$SHARE_LOG" expect_list "# share: the grid" "the grid's tile" 'UILabel #302 "共享服务" {0, 311.25'
LOG="$SHARE_LOG" expect_list "# share: the home with its counts" "the home" 'UISegmentedControl {115.5, 27.5, 144, 29}' \
  'UILabel "7" {252.5, 17.5, 14, 20}' 'UIButton {341, 27, 30, 30}' 'UIButton #100 "未完成(3)" {0, 64, 125, 30}' \
  'UIButton #101 "已完成(12)" {125, 64, 125, 30}' 'UIButton #102 "全部(15)" {250, 64, 125, 30}' \
  'UIScrollView {0, 99, 375, 568}' 'UILabel "BX20260001" {57, 106, 80, 21}' 'UIButton "流程跟踪" {290, 271, 70, 25}' \
  'UILabel "BX20260003" {57, 530, 80, 21}' 'UILabel "BX20260005" {432, 318, 80, 21}' 'UILabel " " {460, 352, 190, 21}' \
  'UILabel "无" {460, 704, 190, 21}'
LOG="$SHARE_LOG" expect_list "# share: the flow of a bill" "the flow" 'UILabel "流程跟踪" {137.5, 32, 100, 20}' \
  'UILabel "部门经理审批" {90, 74, 270, 22}' 'UILabel "日常费用报销单" {90, 99, 270, 22}' \
  'UILabel "BX20260001" {90, 124, 270, 22}' 'UILabel "400-820-6125" {90, 149, 270, 22}' \
  'UILabel "下一环节：财务审核" {60, 236, 295, 24}' 'UILabel "财务审核" {60, 296, 295, 24}' \
  'UILabel "2026-03-12 11:00:00" {60, 325, 295, 19}' 'UILabel "部门经理审批" {60, 356, 295, 24}' \
  'UILabel "提交申请" {60, 416, 295, 24}' 'UILabel "2026-03-10 09:00:00" {60, 445, 295, 19}'
LOG="$SHARE_LOG" expect_list "# share: the completed bills" "the completed page" 'UITableView {-375, 99, 375, 568}' \
  'UILabel "BX20260004" {57, 106, 80, 21}' 'UILabel " 元"' 'UILabel "BX20260005" {57, 318, 80, 21}' \
  'UILabel "已完成(12)" {153.5, 68.5, 68, 21}'
LOG="$SHARE_LOG" expect_list "# share: the to-do tasks" "the to-do tasks" 'UITableView {0, 64, 375, 603}' \
  'UILabel "DB20260001" {57, 71, 81, 21}' 'UILabel "80.00元" {311, 71, 49, 21}' 'UILabel "申请人：" {15, 217, 56, 21}' \
  'UILabel "李明" {85, 217, 190, 21}' 'UILabel "2026-03-14 14:00:00" {85, 245, 190, 21}' \
  'UILabel "王芳,孙丽,张伟,李明,陈静,刘洋" {85, 513, 190, 21}' 'UILabel "7" {252.5, 17.5, 14, 20}'
LOG="$SHARE_LOG" expect_not_list "# share: the to-do tasks" "the to-do tasks" 'UILabel "BX20260001"' '未完成(3)'
LOG="$SHARE_LOG" expect_list "# share: the search" "the search" 'UILabel "搜索" {137.5, 32, 100, 20}' \
  'UIButton "清空" {327, 27, 44, 30}' 'UIButton "我的单据" {15, 84, 165, 36}' 'UIButton "待办任务" {195, 84, 165, 36}' \
  'UILabel "单据编号" {15, 140, 80, 40}' 'UILabel "费用类型" {15, 190, 80, 40}' 'UILabel "开始时间" {15, 240, 80, 40}' \
  'UITextField {100, 240, 260, 40}' 'UILabel "结束时间" {15, 290, 80, 40}' 'UIButton "搜索" {15, 360, 345, 44}'
LOG="$SHARE_LOG" expect_list "# share: the date sheet" "the date sheet" 'UIDatePicker {27.5, 208, 320, 216}' \
  'UIButton "取消" {27.5, 419, 161, 40}' 'UIButton "确定" {187.5, 419, 161, 40}'
LOG="$SHARE_LOG" expect_list "# share: the dates set" "the dates set" 'UITextField "20' 'UILabel "开始时间" {15, 240, 80, 40}'
LOG="$SHARE_LOG" expect_not_list "# share: the dates set" "the dates set" 'UITextField {100, 240, 260, 40}' \
  'UITextField {100, 290, 260, 40}' 'UIDatePicker'
# Both fields hold a day as "yyyy-MM-dd" (the run's own today, less 999
# days for the begin), the begin before the end.
SHARE_DAYS=$(LOG="$SHARE_LOG" list_after "# share: the dates set" |
  sed -nE 's/^UITextField "([0-9]{4}-[0-9]{2}-[0-9]{2})" \{100, (240|290), 260, 40\}$/\2 \1/p' | sort | cut -d' ' -f2)
if [ "$(wc -l <<<"$SHARE_DAYS")" != 2 ] || [[ ! "$(head -1 <<<"$SHARE_DAYS")" < "$(tail -1 <<<"$SHARE_DAYS")" ]]; then
  echo "demo-ci: the dates set: no begin day before an end day in the two date fields: $SHARE_DAYS" >&2
  exit 1
fi
LOG="$SHARE_LOG" expect_list "# share: the search results" "the search results" 'UILabel "搜索我的单据" {137.5, 32, 100, 20}' \
  'UIButton "返回" {10, 31.5, 100, 21}' 'UILabel "BX20260001" {57, 71, 80, 21}' 'UIButton "流程跟踪" {290, 236, 70, 25}' \
  'UILabel "BX20260003" {57, 495, 80, 21}' 'LoadMoreView {0, 2184, 375, 40}'
LOG="$SHARE_LOG" expect_not_list "# share: the search results" "the search results" 'BX20260011' '已显示全部'
LOG="$SHARE_LOG" expect_list "# share: the results paged to the end" "the results paged to the end" \
  'UILabel "BX20260015" {57, 422, 80, 21}' 'UILabel "BX20260014"' 'UIButton #14 "流程跟踪" {290, 587, 70, 25}' \
  'UILabel "已显示全部" {0, 627, 375, 40}'
LOG="$SHARE_LOG" expect_list "# share: the to-do search" "the to-do search" 'UILabel "搜索我的任务" {137.5, 32, 100, 20}' \
  'UILabel "DB20260003" {57, 71, 81, 21}' 'UILabel "孙丽" {85, 217, 190, 21}' 'UILabel "王芳" {85, 273, 190, 21}'
LOG="$SHARE_LOG" expect_not_list "# share: the to-do search" "the to-do search" 'DB20260001' 'DB20260002' 'BX2026'

# ---- every shot asserted ----
# Each shot of the demo's script and of every scripted run (in each of its
# configurations) has a list right after it (comments may come between), and
# a check above asserted what that list or the tree shows, on the shot's own
# line or on a comment just before it or between it and its list. A shot taken only while
# something shows ("ifshown … shot NAME") counts where its picture was taken.
if ! python3 - "$ROOT" "$RUN" "$ASSERTED" <<'EOF'
import os, re, sys
root, run, asserted = sys.argv[1:4]
done = set()
with open(asserted, encoding="utf-8") as f:
    for line in f:
        log, mark = line.rstrip("\n").split("\t", 1)
        done.add((os.path.normpath(log), mark))
# (script, run name, its log, its screenshots) as scripts/demo.sh runs them.
runs = [(os.path.join(root, "scripts/demo.uvs"), "demo", os.path.join(run, "client.log"),
         os.path.join(run, "screenshots"))]
folder = os.path.join(root, "scripts/runs")
for script in sorted(n for n in os.listdir(folder) if n.endswith(".uvs")):
    name = script[:-4]
    names = [name] + sorted(n[:-7] for n in os.listdir(folder) if n.startswith(name + "-") and n.endswith(".config")
                            and not os.path.exists(os.path.join(folder, n[:-7] + ".uvs")))
    for shown in names:
        here = os.path.join(run, "runs", shown)
        runs.append((os.path.join(folder, script), shown, os.path.join(here, "client.log"),
                     os.path.join(here, "screenshots")))
shot_line = re.compile(r'^(?:ifshown\s+(?:"[^"]*"|\S+)\s+)?shot\s+(\S+)$')
missing, count = [], 0
for script, name, log, shots in runs:
    with open(script, encoding="utf-8") as f:
        lines = [line.strip() for line in f.read().splitlines()]
    for i, line in enumerate(lines):
        m = shot_line.match(line)
        if not m:
            continue
        if line.startswith("ifshown") and not os.path.exists(os.path.join(shots, m.group(1) + ".png")):
            continue
        count += 1
        # The comments just before the shot read the same list.
        marks, k = [line], i - 1
        while k >= 0 and (not lines[k] or (lines[k].startswith("#") and not lines[k].startswith("# peer:"))):
            if lines[k]:
                marks.append(lines[k])
            k -= 1
        j = i + 1
        while j < len(lines) and (not lines[j] or (lines[j].startswith("#") and not lines[j].startswith("# peer:"))):
            if lines[j]:
                marks.append(lines[j])
            j += 1
        where = "%s (%s): %s" % (os.path.relpath(script, root), name, line)
        if j == len(lines) or lines[j] != "list":
            missing.append(where + ": no list right after it")
        elif not any((os.path.normpath(log), mark) in done for mark in marks):
            missing.append(where + ": no check asserts what it shows")
for m in missing:
    print("demo-ci: " + m, file=sys.stderr)
print("demo-ci: %d shots, %d without a content check" % (count, len(missing)))
sys.exit(1 if missing else 0)
EOF
then
  echo "demo-ci: a shot's content is not asserted (add its list and a check of what it shows)" >&2
  exit 1
fi

# A scripted run that fails fails the demo: no main script, one run that
# passes and one that does not.
CHECK="$BIN/demo-ci-failing-run"
rm -rf "$CHECK"
mkdir -p "$CHECK/runs"
printf 'wait 0.2\nquit\n' >"$CHECK/runs/passes.uvs"
printf 'tap NothingOnScreenShowsThis\nquit\n' >"$CHECK/runs/fails.uvs"
if UVARLO_DEMO_BIN="$BIN" UVARLO_DEMO_RUN="$CHECK/run" UVARLO_DEMO_SCRIPT="" UVARLO_DEMO_RUNS="$CHECK/runs" \
    bash "$ROOT/scripts/demo.sh" >"$CHECK/out" 2>&1; then
  echo "demo-ci: a failing scripted run did not fail the demo:" >&2
  cat "$CHECK/out" >&2
  exit 1
fi
if ! grep -q '^demo: failed runs: fails$' "$CHECK/out"; then
  echo "demo-ci: the demo failed, but not for the failing run alone:" >&2
  cat "$CHECK/out" >&2
  exit 1
fi
echo "demo-ci: passed; screenshots in $RUN/screenshots"
