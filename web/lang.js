// Which language's narration and font the page fetches, before the game
// starts: ?lang=CODE, else the one of an earlier visit, else the browser's
// language. The game makes the same choice from ?lang (--language) or, at a
// first visit only, from the browser's language, and keeps it; so the
// browser's is remembered here too, or a browser switched to another
// language later would fetch a package the game does not play. A language
// without a package here is played in English.
(function () {
  'use strict';
  var packaged = [@bb_page_language_list@];
  var shown = packaged.concat(['en']);
  var code = new URLSearchParams(location.search).get('lang');
  if (shown.indexOf(code) < 0) code = null;
  try {
    code = code || localStorage.getItem('bb-lang');
  } catch (e) { /* storage refused: this visit only */ }
  if (!code) code = ((navigator.languages && navigator.languages[0]) || navigator.language || '').slice(0, 2).toLowerCase();
  try {
    localStorage.setItem('bb-lang', code);
  } catch (e) { /* as above */ }
  // pre.js passes ?lang on to the game only for a language the page shows.
  window.Module = window.Module || {};
  window.Module.bbLanguages = shown;
  if (packaged.indexOf(code) >= 0) document.write('<script src="lang-' + code + '.js"></scr' + 'ipt>');
})();
