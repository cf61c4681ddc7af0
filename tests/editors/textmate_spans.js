#!/usr/bin/env node
// textmate_spans.js GRAMMAR.json TASK
//
// What the TextMate engine (vscode-textmate with vscode-oniguruma, the
// engine Visual Studio Code runs) marks in a task with Quillon's grammar, one
// span a line: LINE START END KIND, LINE from 1, START and END byte offsets
// in the line (END exclusive), KIND keyword, remark, string or label; by LINE
// then START, neighbouring spans of one kind merged, unmarked text left out.
//
// The task is read as Latin-1, so a character is a byte, and split into lines
// at CR LF, CR or LF as quillon-convert splits it. Lines are tokenized in
// order with the rule stack carried from one to the next, as an editor does.
// A token's kind is that of the innermost of its scopes that names one; any
// other scope leaves it unmarked.
//
// The modules come from NODE_PATH (tests/editors/common.bash installs them).
// Runs on Node 18 and later.
'use strict';

const fs = require('fs');
const path = require('path');

const KINDS = new Map([
  ['keyword.other.quillon', 'keyword'],
  ['comment.line.apostrophe.quillon', 'remark'],
  ['string.quoted.double.quillon', 'string'],
  ['entity.name.label.quillon', 'label'],
]);

function fail(message) {
  process.stderr.write(`textmate_spans: ${message}\n`);
  process.exit(2);
}

// The lines of a task as quillon-convert reads them: a line end is CR LF, CR
// or LF, and the last line's end is optional.
function splitLines(text) {
  const lines = text.split(/\r\n|\r|\n/);
  if (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

function kindOf(scopes) {
  for (let i = scopes.length - 1; i >= 0; --i) {
    const kind = KINDS.get(scopes[i]);
    if (kind) return kind;
  }
  return null;
}

async function main() {
  const [grammarPath, taskPath] = process.argv.slice(2);
  if (!grammarPath || !taskPath || process.argv.length !== 4)
    fail('usage: textmate_spans.js GRAMMAR.json TASK');

  const textmate = require('vscode-textmate');
  const oniguruma = require('vscode-oniguruma');
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));

  const grammarText = fs.readFileSync(grammarPath, 'utf8');
  let scopeName;
  try {
    scopeName = JSON.parse(grammarText).scopeName;
  } catch (e) {
    fail(`${grammarPath}: not JSON: ${e.message}`);
  }
  if (typeof scopeName !== 'string' || scopeName === '') fail(`${grammarPath}: no scopeName`);

  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    // Only this grammar: a grammar it includes from elsewhere stays unknown.
    loadGrammar: async (name) =>
      name === scopeName ? textmate.parseRawGrammar(grammarText, path.resolve(grammarPath)) : null,
  });
  const grammar = await registry.loadGrammar(scopeName);
  if (!grammar) fail(`${grammarPath}: the engine loaded no grammar for ${scopeName}`);

  const lines = splitLines(fs.readFileSync(taskPath).toString('latin1'));
  const out = [];
  let stack = textmate.INITIAL;
  lines.forEach((line, index) => {
    const result = grammar.tokenizeLine(line, stack);
    if (result.stoppedEarly) fail(`${taskPath}:${index + 1}: the engine stopped early`);
    let open = null; // the span being gathered: [start, end, kind]
    for (const token of result.tokens) {
      const end = Math.min(token.endIndex, line.length);
      if (end <= token.startIndex) continue;
      const kind = kindOf(token.scopes);
      if (open && open[2] === kind && open[1] === token.startIndex) {
        open[1] = end;
        continue;
      }
      if (open && open[2]) out.push(`${index + 1} ${open[0]} ${open[1]} ${open[2]}`);
      open = [token.startIndex, end, kind];
    }
    if (open && open[2]) out.push(`${index + 1} ${open[0]} ${open[1]} ${open[2]}`);
    stack = result.ruleStack;
  });
  process.stdout.write(out.map((l) => `${l}\n`).join(''));
}

main().catch((e) => fail(e && e.stack ? e.stack : String(e)));
