// Entry benchmark in Chromium: one keystroke in the entry form and the longest main-thread
// stretch of a save, at 200 and 20,000 records in the same run.
//   npx vitest run --config bench/entry.vitest.config.ts
import { afterAll, beforeAll, expect, it } from "vitest";
import { launchBrowser, type Browser } from "../e2e/support/browser";
import { startPageServer, type PageServer } from "../e2e/support/server";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { bundleHarness } from "../e2e/harness/build-harness";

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
  server.extra.set("/seal-worker.js", {
    type: "text/javascript; charset=utf-8",
    body: await bundleHarness("../../app/vault/seal-worker.ts"),
  });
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
  save: {
    first: number;
    later: number;
    stringify: number;
    stored: number;
    sealedInPage: number;
    primedAfter: number;
  };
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
      { records, keystrokes: KEYSTROKES, workerUrl: "/seal-worker.js" },
    );
    await page.close();
    const f = (ms: number) => `${ms.toFixed(2)} ms`;
    const ratio = (ms: number) => (ms / r.save.stringify).toFixed(2);
    lines.push(
      `${String(r.records).padStart(6)} records (${r.save.stored} after the saves)`,
      `  keystroke: median amount ${f(r.keystroke.amount)}, payee ${f(r.keystroke.payee)}, slowest ${f(r.keystroke.max)} (target ≤ 2 ms)`,
      `  save, longest main-thread task: first after opening ${f(r.save.first)} (${ratio(r.save.first)}×), ` +
        `later ${f(r.save.later)} (${ratio(r.save.later)}×) vs JSON.stringify ${f(r.save.stringify)} (target ≤ 1.2×)` +
        (r.save.sealedInPage > 0 ? `; ${r.save.sealedInPage} saves sealed in the page` : ""),
      `  the sealing worker primed ${f(r.save.primedAfter)} after opening (in idle slices)`,
    );
    expect(r.save.stored).toBe(r.records + 2);
  }
  console.log(lines.join("\n"));
});
