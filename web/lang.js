// Which language's narration and font the page fetches, before the game
// starts: ?lang=CODE (remembered for later visits), else the one chosen on an
// earlier visit, else the browser's language. The game makes the same choice
// from ?lang (--language) or, at a first visit, from the browser's language;
// a language without a package here is played in English.
(function () {
  'use strict';
  var packaged = [@bb_page_language_list@];
  var code = new URLSearchParams(location.search).get('lang');
  try {
    if (code && packaged.indexOf(code) >= 0) localStorage.setItem('bb-lang', code);
    else code = localStorage.getItem('bb-lang');
  } catch (e) { /* storage refused: this visit only */ }
  if (!code) code = ((navigator.languages && navigator.languages[0]) || navigator.language || '').slice(0, 2).toLowerCase();
  // pre.js passes ?lang on to the game only for a language the page shows.
  window.Module = window.Module || {};
  window.Module.bbLanguages = packaged.concat(['en']);
  if (packaged.indexOf(code) >= 0) document.write('<script src="lang-' + code + '.js"></scr' + 'ipt>');
})();
