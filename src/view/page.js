// Draws the page's data block with 3Dmol.js and reports on #status: data-state
// "ready" (with data-models and data-labels) once the first frame is on the
// screen, or "error" with the message. Everything it needs is in this file.
(function () {
  'use strict';
  var status = document.getElementById('status');
  var failed = false;

  function fail(message) {
    failed = true;
    status.dataset.state = 'error';
    status.dataset.message = String(message);
    status.textContent = 'Error: ' + message;
  }
  // 3Dmol.js throws strings as well as Errors.
  function messageOf(e) { return e && e.message ? e.message : String(e); }
  window.addEventListener('error', function (e) { fail(e.message || 'script error'); });

  var D, L, nL, viewer;
  var state = { models: 'good', colour: 'label', means: 'first', spread: true, text: false,
                structure: true, size: 0.35, pairs: {} };
  var drawn = { points: null, means: null, otherMeans: null, spread: [], text: [], pairs: {},
                structure: null, anchors: null, anchorLines: [] };
  var statusColour = { ok: '#3a9d5d', violated: '#d62728', unchecked: '#f0a30a',
                       'known-mismatch': '#b04fc8', hard: '#555555' };
  var statusOrder = ['violated', 'known-mismatch', 'unchecked', 'ok', 'hard'];
  var noCluster = '#a0a0a0';

  function fmt(v, unit) { return v === null || v === undefined ? '\u2013' : v.toFixed(2) + (unit || ''); }
  function pointOf(arr, i) { return { x: arr[3 * i], y: arr[3 * i + 1], z: arr[3 * i + 2] }; }
  function firstMean(i) { return D.clusters.length ? pointOf(D.clusters[0].m, i) : null; }
  function clusterColour(c) { return c >= 0 && c < D.clusterColours.length ? D.clusterColours[c] : noCluster; }

  function labelText(i) {
    var l = L[i];
    var s = 'Label ' + l.n + (l.k ? ' (known)' : '');
    s += '<br>precision ' + fmt(l.pr, ' \u00c5') + ' \u00b7 \u03c3_lin ' + fmt(l.s, ' \u00c5') +
         ' \u00b7 model scatter ' + fmt(l.sp, ' \u00c5');
    if (l.note) s += '<br>' + escapeHtml(l.note);
    return s;
  }
  function escapeHtml(t) {
    return String(t).replace(/[&<>"']/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
    });
  }

  // Hover box beside the pointer.
  var hoverBox = document.getElementById('hover');
  var wrap = document.getElementById('viewer-wrap');
  var mouse = { x: 0, y: 0 };
  wrap.addEventListener('mousemove', function (e) {
    var r = wrap.getBoundingClientRect();
    mouse.x = e.clientX - r.left; mouse.y = e.clientY - r.top;
  });
  function showHover(html) {
    hoverBox.innerHTML = html;
    hoverBox.hidden = false;
    hoverBox.style.left = Math.min(mouse.x + 14, wrap.clientWidth - hoverBox.offsetWidth - 4) + 'px';
    hoverBox.style.top = Math.max(mouse.y - hoverBox.offsetHeight - 8, 4) + 'px';
  }
  function hideHover() { hoverBox.hidden = true; }

  function sphereStyle(radius) {
    var s = { radius: radius };
    if (state.colour === 'cluster') s.colorfunc = function (a) { return clusterColour(a.properties.cluster); };
    return { sphere: s };
  }

  // One atom per drawn point; its label and model ride along for the hover text.
  function buildPoints(view) {
    var list = D.views[view], atoms = [], serial = 0;
    for (var k = 0; k < list.length; k++) {
      var m = D.models[list[k]];
      for (var i = 0; i < nL; i++) {
        atoms.push({ elem: 'X', atom: 'L', resn: 'LAB', resi: L[i].n, chain: 'A', hetflag: true,
                     x: m.p[3 * i], y: m.p[3 * i + 1], z: m.p[3 * i + 2], serial: serial++,
                     color: L[i].c, properties: { label: i, model: m.n, good: m.g, cluster: m.c } });
      }
    }
    var model = viewer.addModel();
    model.addAtoms(atoms);
    model.setStyle({}, sphereStyle(state.size));
    viewer.setHoverable({ model: model }, true, function (a) {
      var p = a.properties;
      showHover(labelText(p.label) + '<br>model ' + p.model + (p.good ? ', good' : ', not good') +
                (p.cluster >= 0 ? ', cluster ' + (p.cluster < D.clusters.length ? D.clusters[p.cluster].r : p.cluster + 1) : ''));
    }, hideHover);
    return model;
  }

  function buildMeans(clusters, radius) {
    var atoms = [], serial = 0;
    clusters.forEach(function (c) {
      for (var i = 0; i < nL; i++) {
        var p = pointOf(D.clusters[c].m, i);
        atoms.push({ elem: 'X', atom: 'M', resn: 'MEA', resi: L[i].n, chain: 'M', hetflag: true,
                     x: p.x, y: p.y, z: p.z, serial: serial++, color: L[i].c,
                     properties: { label: i, cluster: c } });
      }
    });
    if (!atoms.length) return null;
    var model = viewer.addModel();
    model.addAtoms(atoms);
    model.setStyle({}, sphereStyle(radius));
    viewer.setHoverable({ model: model }, true, function (a) {
      var c = a.properties.cluster, cl = D.clusters[c];
      showHover(labelText(a.properties.label) + '<br>mean of cluster ' + cl.r + ' (' + cl.size + ' models' +
                (cl.alt ? ', alternative' : '') + ')');
    }, hideHover);
    return model;
  }

  // A unit sphere stretched along the label's principal axes (or a sphere of
  // its spread), one translucent mesh per label (a shape has one colour).
  function buildSpread() {
    var shapes = [];
    if (!D.clusters.length) return shapes;
    var nLat = 8, nLon = 14, faces = [];
    for (var t = 0; t < nLat; t++) {
      for (var f = 0; f < nLon; f++) {
        var p = t * (nLon + 1) + f, q = p + nLon + 1;
        faces.push(p, q, p + 1, p + 1, q, q + 1);
      }
    }
    for (var i = 0; i < nL; i++) {
      var l = L[i], c = firstMean(i), a, u;
      if (l.ax) {
        a = [l.ax[0], l.ax[1], l.ax[2]];
        u = [l.ax.slice(3, 6), l.ax.slice(6, 9), l.ax.slice(9, 12)];
      } else if (l.sp !== null && l.sp > 0) {
        a = [l.sp, l.sp, l.sp];
        u = [[1, 0, 0], [0, 1, 0], [0, 0, 1]];
      } else {
        continue;
      }
      a = a.map(function (v) { return Math.max(v, 0.05); });
      var vertices = [], normals = [];
      for (t = 0; t <= nLat; t++) {
        var th = Math.PI * t / nLat;
        for (f = 0; f <= nLon; f++) {
          var ph = 2 * Math.PI * f / nLon;
          var s = [Math.sin(th) * Math.cos(ph), Math.sin(th) * Math.sin(ph), Math.cos(th)];
          var v = { x: c.x, y: c.y, z: c.z }, n = { x: 0, y: 0, z: 0 };
          for (var k = 0; k < 3; k++) {
            v.x += a[k] * s[k] * u[k][0]; v.y += a[k] * s[k] * u[k][1]; v.z += a[k] * s[k] * u[k][2];
            n.x += s[k] / a[k] * u[k][0]; n.y += s[k] / a[k] * u[k][1]; n.z += s[k] / a[k] * u[k][2];
          }
          var len = Math.sqrt(n.x * n.x + n.y * n.y + n.z * n.z) || 1;
          vertices.push(v);
          normals.push({ x: n.x / len, y: n.y / len, z: n.z / len });
        }
      }
      shapes.push(viewer.addCustom({ vertexArr: vertices, normalArr: normals, faceArr: faces, color: l.c,
                                     opacity: 0.35 }));
    }
    return shapes;
  }

  function buildText() {
    var out = [];
    if (!D.clusters.length) return out;
    for (var i = 0; i < nL; i++) {
      out.push(viewer.addLabel(String(L[i].n), {
        position: firstMean(i), fontSize: 11, fontColor: '#111111', backgroundColor: 'white',
        backgroundOpacity: 0.6, borderThickness: 0, inFront: true, alignment: 'bottomLeft',
        screenOffset: { x: 6, y: -6 } }));
    }
    return out;
  }

  function pairText(p) {
    var s = 'Pair ' + L[p.a].n + '\u2013' + L[p.b].n + ': <b>' + p.s + '</b>';
    if (p.d !== null) {
      var hard = p.s === 'hard';
      s += '<br>' + (hard ? 'required ' : 'measured ') + fmt(p.d) +
           (p.e !== null && !hard ? ' \u00b1 ' + fmt(p.e) : '') + ' \u00c5';
    }
    if (p.m !== null) s += '<br>' + fmt(p.m, ' \u00c5') + ' between the first cluster\u2019s means';
    return s;
  }

  function buildPairs(statusName) {
    var out = [];
    if (!D.clusters.length) return out;
    D.pairs.forEach(function (p) {
      if (p.s !== statusName) return;
      out.push(viewer.addCylinder({
        start: firstMean(p.a), end: firstMean(p.b), radius: p.s === 'hard' ? 0.07 : 0.13,
        color: statusColour[p.s], fromCap: 1, toCap: 1, dashed: p.s === 'unchecked',
        dashLength: 0.6, gapLength: 0.4, hoverable: true,
        hover_callback: function () { showHover(pairText(p)); }, unhover_callback: hideHover }));
    });
    return out;
  }

  function buildStructure() {
    var model = viewer.addModel(D.structure.text, D.structure.format);
    model.setStyle({}, { cartoon: { color: '#b9c2d0' } });
    model.setStyle({ hetflag: true, not: { resn: ['HOH', 'WAT', 'DOD'] } },
                   { stick: { radius: 0.15, colorscheme: 'grayCarbon' } }, true);
    return model;
  }

  function buildAnchors() {
    var atoms = [], serial = 0;
    for (var i = 0; i < nL; i++) {
      var an = L[i].an;
      if (!an) continue;
      atoms.push({ elem: 'X', atom: 'A', resn: 'ANC', resi: L[i].n, chain: 'N', hetflag: true,
                   x: an[0], y: an[1], z: an[2], serial: serial++, color: '#404040', properties: { label: i } });
      var m = firstMean(i);
      if (m) {
        drawn.anchorLines.push(viewer.addCylinder({ start: { x: an[0], y: an[1], z: an[2] }, end: m, radius: 0.05,
                                                    color: '#606060', fromCap: 1, toCap: 1 }));
      }
    }
    if (!atoms.length) return null;
    var model = viewer.addModel();
    model.addAtoms(atoms);
    model.setStyle({}, { sphere: { radius: 0.45 } });
    viewer.setHoverable({ model: model }, true, function (a) {
      showHover('Attachment atom of label ' + L[a.properties.label].n);
    }, hideHover);
    return model;
  }

  function removeModel(key) {
    if (drawn[key]) { viewer.removeModel(drawn[key]); drawn[key] = null; }
  }
  function removeShapes(list) { list.forEach(function (s) { viewer.removeShape(s); }); return []; }

  function update(what) {
    if (what.points) {
      removeModel('points');
      if (state.models !== 'none') drawn.points = buildPoints(state.models);
    }
    if (what.means) {
      removeModel('means');
      removeModel('otherMeans');
      if (state.means !== 'none' && D.clusters.length) {
        drawn.means = buildMeans([0], 1.0);
        if (state.means === 'each') {
          var rest = [];
          for (var c = 1; c < D.clusters.length; c++) rest.push(c);
          drawn.otherMeans = buildMeans(rest, 0.8);
        }
      }
    }
    if (what.colour) {
      if (drawn.points) drawn.points.setStyle({}, sphereStyle(state.size));
      if (drawn.means) drawn.means.setStyle({}, sphereStyle(1.0));
      if (drawn.otherMeans) drawn.otherMeans.setStyle({}, sphereStyle(0.8));
    }
    if (what.spread) {
      drawn.spread = removeShapes(drawn.spread);
      if (state.spread) drawn.spread = buildSpread();
    }
    if (what.text) {
      drawn.text.forEach(function (t) { viewer.removeLabel(t); });
      drawn.text = state.text ? buildText() : [];
    }
    if (what.structure && D.structure) {
      removeModel('structure');
      removeModel('anchors');
      drawn.anchorLines = removeShapes(drawn.anchorLines);
      if (state.structure) {
        drawn.structure = buildStructure();
        drawn.anchors = buildAnchors();
      }
    }
    if (what.pairs) {
      statusOrder.forEach(function (s) {
        var want = !!state.pairs[s], have = !!drawn.pairs[s];
        if (want && !have) drawn.pairs[s] = buildPairs(s);
        if (!want && have) { removeShapes(drawn.pairs[s]); delete drawn.pairs[s]; }
      });
    }
    if (what.points || what.means) hideHover();
  }

  function frameAll() { viewer.zoomTo(); }

  function drawnModels() { return state.models === 'none' ? 0 : D.views[state.models].length; }

  function render(after) {
    viewer.render(function () {
      // render() has issued the frame; two animation frames later it is on screen.
      requestAnimationFrame(function () { requestAnimationFrame(function () { if (after) after(); }); });
    });
  }

  function markReady() {
    if (failed) return;
    status.dataset.models = String(drawnModels());
    status.dataset.labels = String(nL);
    status.dataset.state = 'ready';
    status.textContent = drawnModels() + ' models \u00d7 ' + nL + ' labels drawn';
  }

  function wireControls() {
    function radios(name, key, what) {
      document.querySelectorAll('input[name="' + name + '"]').forEach(function (input) {
        input.addEventListener('change', function () {
          if (!input.checked) return;
          state[key] = input.value;
          update(what);
          render(markReady);
        });
      });
    }
    radios('models', 'models', { points: true });
    radios('colour', 'colour', { colour: true });
    radios('means', 'means', { means: true });
    function checkbox(id, key, what, enabled) {
      var input = document.getElementById(id);
      input.checked = state[key];
      input.disabled = !enabled;
      input.addEventListener('change', function () {
        state[key] = input.checked;
        update(what);
        render();
      });
    }
    checkbox('show-spread', 'spread', { spread: true }, D.clusters.length > 0);
    checkbox('show-text', 'text', { text: true }, D.clusters.length > 0);
    checkbox('show-structure', 'structure', { structure: true }, !!D.structure);
    if (!D.clusters.length) {
      document.querySelectorAll('input[name="means"]').forEach(function (i) { i.disabled = true; });
    }
    if (D.clusters.length < 2) document.querySelector('input[name="means"][value="each"]').disabled = true;

    var size = document.getElementById('point-size');
    size.addEventListener('change', function () {
      state.size = parseFloat(size.value);
      if (drawn.points) drawn.points.setStyle({}, sphereStyle(state.size));
      render();
    });

    // One switch per pair status, with its count and colour.
    var counts = {};
    D.pairs.forEach(function (p) { counts[p.s] = (counts[p.s] || 0) + 1; });
    var row = document.getElementById('pair-controls');
    var any = false;
    statusOrder.forEach(function (s) {
      if (!counts[s]) return;
      any = true;
      var label = document.createElement('label');
      var input = document.createElement('input');
      input.type = 'checkbox';
      input.checked = !!state.pairs[s];
      input.disabled = !D.clusters.length;
      input.addEventListener('change', function () {
        state.pairs[s] = input.checked;
        update({ pairs: true });
        render();
      });
      var line = document.createElement('span');
      line.className = 'line ' + s;
      line.style.borderColor = statusColour[s];
      label.appendChild(input);
      label.appendChild(line);
      label.appendChild(document.createTextNode(s + ' (' + counts[s] + ')'));
      row.appendChild(label);
    });
    if (!any) row.appendChild(document.createTextNode('none measured'));

    document.getElementById('reset').addEventListener('click', function () { frameAll(); render(); });
    document.getElementById('snapshot').addEventListener('click', function () {
      var a = document.createElement('a');
      a.href = viewer.pngURI();
      a.download = 'view.png';
      a.click();
    });

    // A label's chip or table row centres the view on that label.
    function centreOn(i) {
      var target = drawn.points || drawn.means;
      if (!target) return;
      viewer.zoomTo({ model: target, predicate: function (a) { return a.properties.label === i; } }, 400);
    }
    document.querySelectorAll('[data-label]').forEach(function (el) {
      el.addEventListener('click', function () { centreOn(parseInt(el.dataset.label, 10)); });
      el.addEventListener('mouseenter', function () { el.classList.add('hot'); });
      el.addEventListener('mouseleave', function () { el.classList.remove('hot'); });
    });
  }

  function start() {
    D = JSON.parse(document.getElementById('view-data').textContent);
    L = D.labels;
    nL = L.length;
    if (typeof $3Dmol === 'undefined') throw new Error('the viewer bundle did not load');
    var probe = document.createElement('canvas');
    if (!(probe.getContext('webgl2') || probe.getContext('webgl'))) {
      throw new Error('WebGL is not available in this browser');
    }
    viewer = $3Dmol.createViewer(document.getElementById('viewer'),
                                 { backgroundColor: 'white', hoverDuration: 120, antialias: true });
    if (!viewer) throw new Error('the viewer could not be created');

    state.text = nL <= D.opts.textLabels;
    D.pairsOn.forEach(function (s) { state.pairs[s] = true; });
    wireControls();
    update({ points: true, means: true, spread: true, text: true, structure: true, pairs: true });
    frameAll();
    render(markReady);
  }

  try {
    start();
  } catch (e) {
    fail(messageOf(e));
  }
})();
