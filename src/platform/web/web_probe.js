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
