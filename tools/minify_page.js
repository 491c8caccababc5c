// Makes the web page's files smaller before they are published, since every
// first visit downloads them before the editor shows:
//
//   node minify_page.js js   IN OUT   the page's script (pixmora.js)
//   node minify_page.js html IN OUT   the page's shell (platform/web/shell.html)
//
// Run with NODE_PATH naming Debian's Node.js modules, where terser is.
//
// A script keeps every name outside its functions, since the runtime, the
// page's libraries and the page's tests reach one another by those names
// (Module, FS, the libraries' objects); only names inside functions are
// shortened, and no property is renamed. The shell loses its comments and
// indentation, its style sheet the spaces around its punctuation, and its
// inline scripts go through terser as above; its text and the placeholder
// emcc replaces are kept as they are.
'use strict';

const fs = require('fs');
const terser = require('terser');

const SCRIPT_OPTIONS = {
  ecma: 2017,
  compress: {passes: 2},
  mangle: true,
  format: {ascii_only: false},
};

function script(code) {
  return terser.minify(code, SCRIPT_OPTIONS).then((result) => result.code);
}

// No rule here looks inside a quoted value or a selector's combinator: the
// sheet's strings (a font's name, a content character) carry none of these
// characters, and a space before a colon, which may be a descendant
// combinator, is kept.
function styleSheet(css) {
  return css.replace(/\/\*[\s\S]*?\*\//g, '')
    .replace(/\s*([{};,>])\s*/g, '$1')
    .replace(/:\s+/g, ':')
    .replace(/;}/g, '}')
    .trim();
}

function shell(html) {
  const parts = [];
  const pattern = /<(style|script)>([\s\S]*?)<\/\1>/g;
  let last = 0;
  let match;
  while ((match = pattern.exec(html)) !== null) {
    parts.push(Promise.resolve(markup(html.slice(last, match.index))));
    const [, tag, body] = match;
    parts.push(tag === 'style' ? Promise.resolve('<style>' + styleSheet(body) + '</style>')
                               : script(body).then((code) => '<script>' + code + '</script>'));
    last = pattern.lastIndex;
  }
  parts.push(Promise.resolve(markup(html.slice(last))));
  return Promise.all(parts).then((done) => done.join('') + '\n');
}

// Markup outside the style sheet and the scripts: comments go, and each
// line's indentation, which is never text the page shows.
function markup(text) {
  return text.replace(/<!--[\s\S]*?-->/g, '')
    .split('\n').map((line) => line.trim()).filter((line) => line !== '').join('\n');
}

function main() {
  const [kind, input, output] = process.argv.slice(2);
  const make = {js: script, html: shell}[kind];
  if (!make || !output) {
    process.stderr.write('usage: node minify_page.js js|html IN OUT\n');
    process.exit(2);
  }
  make(fs.readFileSync(input, 'utf8')).then((code) => fs.writeFileSync(output, code), (error) => {
    process.stderr.write('minify_page.js: ' + input + ': ' + error.message + '\n');
    process.exit(1);
  });
}

main();
