// The browser build's game, run headless under node, plays as the desktop build does: the same bot on
// the same seed ends with the same digest, and bad input stops it with the same line and exit status.
// Run by ./test after scripts/web-build (node --test tests/web/).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, readdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const ROOT = resolve(new URL('../..', import.meta.url).pathname);
const NATIVE = process.env.STARWRECK_NATIVE || join(ROOT, 'build/release/starwreck');
const WASM = process.env.STARWRECK_NODE_BUILD || join(ROOT, 'build/web-cmake/starwreck-node.js');

// Node's built-in fetch cannot read the .wasm beside the script by path; its file reader can.
function run(build, args) {
  const [command, prefix] =
    build === 'native' ? [NATIVE, []] : [process.execPath, ['--no-experimental-fetch', WASM]];
  return new Promise((done, fail) => {
    const child = spawn(command, [...prefix, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (err += d));
    child.on('error', fail);
    child.on('close', (status) => done({ status, out, err }));
  });
}

function digestOf(result) {
  const line = result.out.split('\n').find((l) => l.startsWith('Digest '));
  assert.ok(line, `no digest line (exit ${result.status}):\n${result.err.slice(-2000)}`);
  return line;
}

// Both builds, each on a fresh save folder of its own.
async function both(args, prepare = () => {}) {
  const dirs = ['native', 'wasm'].map(() => mkdtempSync(join(tmpdir(), 'starwreck-web-')));
  try {
    dirs.forEach(prepare);
    return await Promise.all(
      ['native', 'wasm'].map((build, i) => run(build, [...args, '--save-dir', dirs[i]]).then((r) => ({ ...r, dir: dirs[i] }))),
    ).then((results) => results.map((r) => ({ ...r, files: readdirSync(r.dir) })));
  } finally {
    dirs.forEach((d) => rmSync(d, { recursive: true, force: true }));
  }
}

test('the builds exist', () => {
  assert.ok(existsSync(NATIVE), `${NATIVE} is missing: cmake --build --preset release`);
  assert.ok(existsSync(WASM), `${WASM} is missing: scripts/web-build`);
});

const BOT_RUNS = [
  { name: 'a minute of the bot on seed 42', args: ['--frames', '3600', '--seed', '42'] },
  { name: 'the bot on seed 7 until the ship reaches level 2', args: ['--seed', '7'], level2: true },
];

for (const { name, args, level2 } of BOT_RUNS) {
  test(`${name}: the same digest`, async () => {
    const [native, wasm] = await both(['--headless', '--bot', '--fresh', '--print-digest', ...args]);
    assert.equal(native.status, 0, native.err.slice(-2000));
    assert.equal(wasm.status, 0, wasm.err.slice(-2000));
    assert.equal(digestOf(wasm), digestOf(native));
    if (level2) assert.match(wasm.err, /level2 reached after/);
  });
}

test('bad input: the same line and exit status', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'starwreck-web-input-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const scene = join(dir, 'broken.json');
  writeFileSync(scene, '{"objects": [ {"name": 3} ]}');
  const script = join(dir, 'walk.txt');
  writeFileSync(script, 'at 0.5\npress 270 nowhere\n');
  const cases = [
    { name: 'a broken scene', args: ['--headless', '--scene', scene] },
    { name: 'a broken input script', args: ['--headless', '--input', script] },
    { name: 'an unknown option', args: ['--headless', '--no-such-option'] },
  ];
  for (const c of cases) {
    const [native, wasm] = await both(c.args);
    assert.notEqual(native.status, 0, c.name);
    assert.equal(wasm.status, native.status, c.name);
    const last = (r) => r.err.trim().split('\n').pop();
    assert.equal(last(wasm), last(native), c.name);
  }
});

test('a damaged save is kept aside and a new game starts, as on the desktop', async () => {
  const damage = (dir) => writeFileSync(join(dir, 'save.sqlite'), Buffer.alloc(4096, 0x5a));
  const [native, wasm] = await both(['--headless', '--frames', '60', '--seed', '3', '--print-digest'], damage);
  for (const r of [native, wasm]) {
    assert.equal(r.status, 0, r.err.slice(-2000));
    assert.ok(r.files.some((f) => f.startsWith('save.sqlite.corrupt-')), r.files.join(' '));
    assert.match(r.err, /Your save could not be read/);
  }
  assert.equal(digestOf(wasm), digestOf(native));
});
