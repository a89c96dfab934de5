// Entry benchmark in Chromium: one keystroke in the entry form and the longest main-thread
// stretch of a save, at 200 and 20,000 records in the same run.
//   npx vitest run --config bench/entry.vitest.config.ts
import { afterAll, beforeAll, expect, it } from "vitest";
import { launchBrowser, type Browser } from "../e2e/support/browser";
import { startPageServer, type PageServer } from "../e2e/support/server";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const SIZES = [200, Number(process.env.ENTRY_BENCH_RECORDS ?? 20_000)];
const KEYSTROKES = 40;

/** The page module with React's production build, as the app ships it. */
async function bundlePage(): Promise<string> {
  const result = await build({
    configFile: false,
    root: fileURLToPath(new URL("../", import.meta.url)),
    logLevel: "silent",
    mode: "production",
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    oxc: { jsx: { runtime: "automatic", development: false } },
    build: {
      write: false,
      minify: false,
      lib: { entry: fileURLToPath(new URL("./entry-bench-page.tsx", import.meta.url)), formats: ["es"] },
    },
  });
  for (const out of Array.isArray(result) ? result : [result]) {
    if (!("output" in out)) continue;
    for (const chunk of out.output) if (chunk.type === "chunk" && chunk.isEntry) return chunk.code;
  }
  throw new Error("bench bundle has no entry chunk");
}

let server: PageServer;
let browser: Browser;

beforeAll(async () => {
  server = await startPageServer();
  const code = await bundlePage();
  server.extra.set("/entry-bench.js", { type: "text/javascript; charset=utf-8", body: code });
  server.extra.set("/entry-bench.html", {
    type: "text/html; charset=utf-8",
    body: '<!doctype html><meta charset="utf-8"><title>bench</title><body><script type="module" src="/entry-bench.js"></script></body>',
  });
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
});

interface Result {
  records: number;
  keystroke: { amount: number; payee: number; max: number };
  save: { longest: number; stringify: number };
}

it("keystrokes and saves at 200 and 20,000 records", async () => {
  const lines: string[] = [];
  for (const records of SIZES) {
    const page = await browser.newPage();
    page.on("pageerror", (e) => console.error(e));
    await page.goto(`${server.origin}/entry-bench.html`);
    await page.waitForFunction(() => "entryBench" in window);
    const r = await page.evaluate(
      (o) =>
        (window as unknown as { entryBench: { run: (o: unknown) => Promise<Result> } }).entryBench.run(o),
      { records, keystrokes: KEYSTROKES },
    );
    await page.close();
    const f = (ms: number) => `${ms.toFixed(2)} ms`;
    lines.push(
      `${String(r.records).padStart(6)} records  keystroke median amount ${f(r.keystroke.amount)}, payee ${f(r.keystroke.payee)}, max ${f(r.keystroke.max)} (target ≤ 2 ms)` +
        `  |  save: longest task ${f(r.save.longest)} vs JSON.stringify ${f(r.save.stringify)}, ratio ${(r.save.longest / r.save.stringify).toFixed(2)} (target ≤ 1.2)`,
    );
    expect(r.records).toBeGreaterThan(0);
  }
  console.log(lines.join("\n"));
});
