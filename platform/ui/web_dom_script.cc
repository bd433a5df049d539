#include "platform/ui/web_dom.h"

namespace platform::ui {

// Elements are thin handles on the native document's nodes (by number); every
// property reads or writes the native tree, so the text the view draws and
// what scripts see are one document.
const char* const kWebDomScript = R"JS(
'use strict';
var G = globalThis;
var cache = Object.create(null);
function str(v) { return v === null || v === undefined ? '' : String(v); }
function el(id) {
  if (id === null || id === undefined || id === '' || id === '0') return null;
  return cache[id] || (cache[id] = new Element(id));
}
function list(ids) { return ids ? String(ids).split(',').map(el) : []; }
function attr(name) {
  return {
    get: function () { return str(N('get', this.__id, 'attr:' + name)); },
    set: function (v) { N('set', this.__id, 'attr:' + name, str(v)); },
    configurable: true
  };
}
function Element(id) { this.__id = id; }
Object.defineProperties(Element.prototype, {
  tagName: { get: function () { return str(N('get', this.__id, 'tag')).toUpperCase(); } },
  nodeName: { get: function () { return this.tagName; } },
  nodeType: { value: 1 },
  id: attr('id'), name: attr('name'), type: attr('type'), className: attr('class'),
  action: attr('action'), method: attr('method'), target: attr('target'),
  href: { get: function () { return str(N('get', this.__id, 'url:href')); },
          set: function (v) { N('set', this.__id, 'attr:href', str(v)); } },
  src: { get: function () { return str(N('get', this.__id, 'url:src')); },
         set: function (v) { N('set', this.__id, 'attr:src', str(v)); } },
  value: { get: function () { return str(N('get', this.__id, 'value')); },
           set: function (v) { N('set', this.__id, 'value', str(v)); } },
  checked: { get: function () { return N('get', this.__id, 'attr:checked') !== null; },
             set: function (v) { if (v) N('set', this.__id, 'attr:checked', 'checked');
                                 else N('remove', this.__id, 'checked'); } },
  disabled: { get: function () { return N('get', this.__id, 'attr:disabled') !== null; } },
  textContent: { get: function () { return str(N('get', this.__id, 'text')); },
                 set: function (v) { N('set', this.__id, 'text', str(v)); } },
  innerText: { get: function () { return this.textContent; }, set: function (v) { this.textContent = v; } },
  parentNode: { get: function () { return el(N('get', this.__id, 'parent')); } },
  parentElement: { get: function () { return this.parentNode; } },
  form: { get: function () { return el(N('get', this.__id, 'form')); } },
  children: { get: function () { return list(N('find', 'children', '', this.__id)); } },
  elements: { get: function () { return list(N('find', 'fields', '', this.__id)); } },
  contentDocument: { get: function () { return null; } }
});
Element.prototype.getAttribute = function (n) { var v = N('get', this.__id, 'attr:' + n); return v === undefined ? null : v; };
Element.prototype.setAttribute = function (n, v) { N('set', this.__id, 'attr:' + n, str(v)); };
Element.prototype.removeAttribute = function (n) { N('remove', this.__id, n); };
Element.prototype.hasAttribute = function (n) { return this.getAttribute(n) !== null; };
Element.prototype.getElementsByTagName = function (t) { return list(N('find', 'tag', str(t), this.__id)); };
Element.prototype.click = function () {
  if (typeof this.onclick === 'function' && this.onclick.call(this, { type: 'click', target: this }) === false) return;
  N('click', this.__id);
};
Element.prototype.submit = function () { N('submit', this.__id); };
Element.prototype.focus = Element.prototype.blur = function () {};
Element.prototype.addEventListener = function (type, fn) {
  if (type === 'click' && typeof fn === 'function') { var prev = this.onclick; this.onclick = function (e) {
    if (prev) prev.call(this, e); return fn.call(this, e); }; }
};
Element.prototype.removeEventListener = function () {};

var listeners = Object.create(null);
function addListener(type, fn) { if (typeof fn === 'function') (listeners[type] = listeners[type] || []).push(fn); }
function removeListener(type, fn) { var l = listeners[type]; if (l) listeners[type] = l.filter(function (f) { return f !== fn; }); }
function fireEvent(type, extra) {
  var ev = { type: type, target: document, preventDefault: function () {}, stopPropagation: function () {} };
  if (extra) for (var k in extra) ev[k] = extra[k];
  (listeners[type] || []).slice().forEach(function (fn) { try { fn.call(document, ev); } catch (e) { report(e); } });
  if (type === 'load' && typeof G.onload === 'function') { try { G.onload(ev); } catch (e) { report(e); } }
}
function report(e) { N('error', str(e && e.message ? e.message : e), str(e && e.line)); }

var location = {};
function urlPart(p) { return { get: function () { return str(N('location', p)); }, configurable: true }; }
Object.defineProperties(location, {
  href: { get: function () { return str(N('location', 'href')); },
          set: function (v) { N('navigate', str(v)); }, enumerable: true },
  protocol: urlPart('protocol'), host: urlPart('host'), hostname: urlPart('hostname'), port: urlPart('port'),
  pathname: urlPart('pathname'), search: urlPart('search'), hash: urlPart('hash'), origin: urlPart('origin')
});
location.assign = location.replace = function (v) { N('navigate', str(v)); };
location.reload = function () { N('navigate', str(N('location', 'href')), 'reload'); };
location.toString = function () { return this.href; };

var document = {
  get title() { return str(N('title')); },
  set title(v) { N('setTitle', str(v)); },
  get URL() { return location.href; },
  get readyState() { return str(N('readyState')); },
  get location() { return location; },
  set location(v) { N('navigate', str(v)); },
  get body() { return list(N('find', 'tag', 'body', '0'))[0] || null; },
  get documentElement() { return list(N('find', 'tag', 'html', '0'))[0] || null; },
  get forms() { return list(N('find', 'tag', 'form', '0')); },
  get cookie() { return ''; },
  set cookie(v) {},
  getElementById: function (i) { return el(N('find', 'id', str(i), '0')); },
  getElementsByName: function (n) { return list(N('find', 'name', str(n), '0')); },
  getElementsByTagName: function (t) { return list(N('find', 'tag', str(t), '0')); },
  querySelector: function (s) {
    s = str(s);
    if (s.charAt(0) === '#') return this.getElementById(s.slice(1));
    return this.getElementsByTagName(s)[0] || null;
  },
  addEventListener: addListener,
  removeEventListener: removeListener,
  createEvent: function () { return { initEvent: function (t) { this.type = t; } }; },
  dispatchEvent: function (e) { fireEvent(e.type, e); return true; }
};

var timers = Object.create(null);
var nextTimer = 1;
function addTimer(fn, ms, args, repeat) {
  var id = nextTimer++;
  timers[id] = { fn: fn, args: args, repeat: repeat };
  N('timer', String(id), String(Math.max(0, Number(ms) || 0)), repeat ? '1' : '0');
  return id;
}
function clearTimer(id) { if (timers[id]) { delete timers[id]; N('clearTimer', String(id)); } }
G.setTimeout = function (fn, ms) { return addTimer(fn, ms, Array.prototype.slice.call(arguments, 2), false); };
G.setInterval = function (fn, ms) { return addTimer(fn, ms, Array.prototype.slice.call(arguments, 2), true); };
G.clearTimeout = G.clearInterval = clearTimer;

function line(args) { return Array.prototype.map.call(args, str).join(' '); }
G.console = {
  log: function () { N('log', line(arguments)); },
  info: function () { N('log', line(arguments)); },
  warn: function () { N('log', line(arguments)); },
  error: function () { N('log', line(arguments)); }
};
G.alert = function (m) { N('log', 'alert: ' + str(m)); };
G.window = G;
G.self = G;
G.top = G;
G.parent = G;
G.document = document;
Object.defineProperty(G, 'location', { get: function () { return location; },
                                       set: function (v) { N('navigate', str(v)); } });
G.addEventListener = addListener;
G.removeEventListener = removeListener;
G.navigator = { userAgent: 'uVarlo' };

H('dispatcher', function (kind, arg) {
  if (kind === 'timer') {
    var t = timers[arg];
    if (!t) return;
    if (!t.repeat) delete timers[arg];
    if (typeof t.fn === 'function') t.fn.apply(G, t.args); else (0, eval)(str(t.fn));
  } else {
    fireEvent(arg);
  }
});
)JS";

}  // namespace platform::ui
