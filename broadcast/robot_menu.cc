/*
 * Turns the menu document into a two-level list of topics with libxml2. parseRobotMenu checks the
 * size, parses the text in memory and walks the root's direct children, using menuOf for topics
 * and sub-topics alike. The parser's fields are written only once a root element has been found,
 * so a failed call leaves them as they were.
 */
#include "broadcast/robot_menu.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

#include "foundation/log_util.h"
#include "platform/value.h"

namespace broadcast {
namespace {

using XmlDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Text and comment nodes sit among the children too, so the node type is checked before the name.
bool named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::optional<std::string> attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(value));
  // xmlGetProp hands out an allocated copy that the caller must free, hence the std::string made
  // first. A missing attribute gives nullopt, an empty one "".
  xmlFree(value);
  return text;
}

RobotMenu menuOf(const xmlNode* node) {
  RobotMenu m;
  m.menuName = attribute(node, "name");
  m.menuKey = attribute(node, "key");
  m.menuOrder = m.menuKey ? platform::intValueOf(*m.menuKey) : 0;
  return m;
}

}  // namespace

bool RobotMenuParser::parseRobotMenu(const std::optional<std::string>& text) {
  if (!text) return false;
  if (text->size() > kMaxRobotMenuBytes) {
    foundation::LogUtil::debug("RobotMenuParser::parseRobotMenu error is a document of " +
                               std::to_string(text->size()) + " bytes");
    return false;
  }
  // No network, no entity expansion into the tree, no DTD loading: the
  // document comes from outside.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS;
  // The size limit of 1,048,576 bytes above makes the cast to int exact. The unique_ptr frees the
  // tree on each return.
  XmlDoc doc(xmlReadMemory(text->data(), static_cast<int>(text->size()), nullptr, "UTF-8", options), &xmlFreeDoc);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (root == nullptr) {
    const xmlError* e = xmlGetLastError();
    foundation::LogUtil::debug(std::string("RobotMenuParser::parseRobotMenu error is ") +
                               (e && e->message ? e->message : "no root element"));
    return false;
  }
  updateTime = attribute(root, "update_time");
  menuArray.clear();
  for (const xmlNode* top = root->children; top != nullptr; top = top->next) {
    // Other children are passed over, so a document without any topMenu still succeeds, with an
    // empty menuArray.
    if (!named(top, "topMenu")) continue;
    RobotMenu menu = menuOf(top);
    for (const xmlNode* sub = top->children; sub != nullptr; sub = sub->next) {
      // The walk stops at this level: a menu inside a menu is not read, and subMenu of a sub-topic
      // stays empty.
      if (named(sub, "menu")) menu.subMenu.push_back(menuOf(sub));
    }
    menuArray.push_back(std::move(menu));
  }
  return true;
}

}  // namespace broadcast
