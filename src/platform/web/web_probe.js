// Appended to toytrain.js (--post-js): JSON answers from web_probe.cpp as plain objects.
Module["toytrainQuery"] = function (name) {
  return JSON.parse(Module["ccall"]("toytrain_query", "string", ["string"], [name]));
};
Module["toytrainState"] = function () {
  return JSON.parse(Module["ccall"]("toytrain_state", "string", [], []));
};
Module["toytrainLog"] = function (from) {
  return JSON.parse(Module["ccall"]("toytrain_log", "string", ["number"], [from || 0]));
};
// Defined by the page's main (src/app/main_web.cpp): which frames in play allocated.
Module["toytrainAllocations"] = function () {
  return JSON.parse(Module["ccall"]("toytrain_allocations", "string", [], []));
};
