// Labels anchored with a dye, from the "dye-anchors" data block (their label
// indices): such an anchor is the dye's mean position, not an atom, and its
// hover text says so. The page's own script sets the anchors' hover text;
// this one, loaded just before it on pages with dye anchors only, rewrites
// that text for the dye anchors. #status gets data-dye-anchors: how many of
// the anchors the page made hoverable are dyes'.
(function () {
  'use strict';
  if (typeof $3Dmol === 'undefined' || !$3Dmol.GLViewer) return;
  var dye = {};
  JSON.parse(document.getElementById('dye-anchors').textContent).forEach(function (i) { dye[i] = true; });
  function isDye(a) { return !!a && a.resn === 'ANC' && !!a.properties && dye[a.properties.label] === true; }

  var proto = $3Dmol.GLViewer.prototype;
  var setHoverable = proto.setHoverable;
  proto.setHoverable = function (sel, hoverable, hover, unhover) {
    if (typeof hover === 'function' && sel && sel.model && typeof sel.model.selectedAtoms === 'function') {
      var n = sel.model.selectedAtoms({}).filter(isDye).length;
      if (n > 0) {
        var inner = hover;
        hover = function (a) {
          var result = inner.apply(this, arguments);
          if (isDye(a)) relabel();
          return result;
        };
        document.getElementById('status').dataset.dyeAnchors = String(n);
      }
    }
    return setHoverable.call(this, sel, hoverable, hover, unhover);
  };

  function relabel() {
    var box = document.getElementById('hover');
    var wrap = document.getElementById('viewer-wrap');
    box.innerHTML = box.innerHTML.replace('Attachment atom of label', 'Dye mean position of label');
    // Still inside the view, as the page places it.
    var left = parseFloat(box.style.left) || 0;
    box.style.left = Math.min(left, wrap.clientWidth - box.offsetWidth - 4) + 'px';
  }
})();
