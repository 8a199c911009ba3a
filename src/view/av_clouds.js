// Dyes' accessible volumes on the page, from the "av-clouds" data block: one
// model of small translucent dots per label, in the label's colour, switched
// by #show-clouds. The page's own script makes and draws the viewer; this one,
// loaded just before it on pages with clouds only, adds the clouds as the
// viewer renders its first frame. #status gets data-clouds.
(function () {
  'use strict';
  if (typeof $3Dmol === 'undefined' || !$3Dmol.GLViewer) return;
  var proto = $3Dmol.GLViewer.prototype;
  var render = proto.render;
  proto.render = function () {
    proto.render = render;
    try {
      draw(this);
    } catch (e) {
      var status = document.getElementById('status');
      status.dataset.cloudsError = String(e && e.message ? e.message : e);
    }
    return render.apply(this, arguments);
  };

  function draw(viewer) {
    var data = JSON.parse(document.getElementById('av-clouds').textContent);
    var labels = JSON.parse(document.getElementById('view-data').textContent).labels;
    var atoms = [], serial = 0;
    data.clouds.forEach(function (c) {
      var l = labels[c.label];
      for (var k = 0; k + 2 < c.p.length; k += 3) {
        atoms.push({ elem: 'X', atom: 'AV', resn: 'DYE', resi: l.n, chain: 'V', hetflag: true,
                     x: c.p[k], y: c.p[k + 1], z: c.p[k + 2], serial: serial++, color: l.c });
      }
    });
    var model = viewer.addModel();
    model.addAtoms(atoms);
    model.setStyle({}, { sphere: { radius: 0.22, opacity: 0.45 } });
    var input = document.getElementById('show-clouds');
    input.addEventListener('change', function () {
      if (input.checked) { model.show(); } else { model.hide(); }
      viewer.render();
    });
    document.getElementById('status').dataset.clouds = String(data.clouds.length);
  }
})();
