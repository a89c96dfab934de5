// Vault benchmark in Chromium and WebKitGTK: unlock and one saved change on a 20,000-record
// vault (and the same with 32 MiB of attachments), each beside its floor from the same run
// and as a ratio, and the longest main-thread block during a save.
//   npx vite build && npx vitest run --config bench/vault.vitest.config.ts
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, expect, it } from "vitest";
import { launchBrowser, type Browser } from "../e2e/support/browser";
import { pagePolicy, startPageServer, type PageServer } from "../e2e/support/server";
import { bundleHarness } from "../e2e/harness/build-harness";
import type { BenchOptions } from "./vault-bench-page";

const RECORDS = Number(process.env.VAULT_BENCH_RECORDS ?? 20_000);
const ROUNDS = Number(process.env.VAULT_BENCH_ROUNDS ?? 5);
const ATTACHMENTS = (process.env.VAULT_BENCH_ATTACHMENTS ?? "0,32").split(",").map(Number);
const ENGINES = (process.env.VAULT_BENCH_ENGINES ?? "chromium,webkitgtk").split(",");
/** "0" seals in the page, as before the worker. */
const WORKER = process.env.VAULT_BENCH_WORKER !== "0";
const bareWindow = fileURLToPath(new URL("../build/host/orlo-bare-window", import.meta.url));

interface Result {
  engine: string;
  worker: boolean;
  sealedInPage: number;
  records: number;
  sealedBytes: number;
  unlock: { product: number; floor: number };
  save: { product: number; floor: number };
  /** One durable IndexedDB put of a 1 KB text. */
  put1k?: number;
  /** One change durable, median of the rounds taken in turns with `put1k`. */
  oneChange?: number;
  /** The rows and suggestion lists after a change, beside the same lists over every row. */
  views?: { product: number; floor: number };
  /** A second window reading one change in, beside reading and opening the whole vault. */
  catchUp?: { product: number; floor: number; entries: number };
  /** Compaction's median time and its longest block (null for a build without a journal). */
  compaction?: { ms: number; ping: number } | null;
  /** Unlock over a journal of `entries` entries beside the base's floor. */
  journalUnlock?: { product: number; floor: number; entries: number } | null;
  block: {
    ping: number;
    longTask: number | null;
    medianPing: number;
    idle: number;
    put: number;
    workerPut: number | null;
  };
}

let server: PageServer;
let browser: Browser | null = null;
let pageCode: string;
let workerCode: string;
let putWorkerCode: string;
const benchHtml = (policy: string, options: boolean) =>
  `<!doctype html><meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="${policy}"><title>bench</title>` +
  (options ? '<script src="/bench-options.js"></script>' : "") +
  '<script type="module" src="/vault-bench.js"></script>';

beforeAll(async () => {
  server = await startPageServer();
  pageCode = await bundleHarness("../../bench/vault-bench-page.ts");
  workerCode = existsSync(fileURLToPath(new URL("../app/vault/seal-worker.ts", import.meta.url)))
    ? await bundleHarness("../../app/vault/seal-worker.ts")
    : "";
  const policy = await pagePolicy();
  server.extra.set("/vault-bench.js", { type: "text/javascript; charset=utf-8", body: pageCode });
  server.extra.set("/seal-worker.js", { type: "text/javascript; charset=utf-8", body: workerCode });
  putWorkerCode = await bundleHarness("../../bench/put-worker.ts");
  server.extra.set("/put-worker.js", { type: "text/javascript; charset=utf-8", body: putWorkerCode });
  server.extra.set("/vault-bench.html", { type: "text/html; charset=utf-8", body: benchHtml(policy, false) });
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
});

function optionsFor(attachmentMiB: number): BenchOptions {
  return {
    records: RECORDS,
    rounds: ROUNDS,
    attachmentMiB,
    workerUrl: WORKER && workerCode ? "/seal-worker.js" : null,
    putWorkerUrl: "/put-worker.js",
    // The journal at its compaction bound (`JOURNAL_ENTRY_BOUND` in app/vault/vault-store.ts).
    journal: Number(process.env.VAULT_BENCH_JOURNAL ?? 250),
  };
}

async function inChromium(options: BenchOptions): Promise<Result> {
  browser ??= await launchBrowser();
  const page = await browser.newPage();
  page.on("pageerror", (e) => console.error(e));
  try {
    await page.goto(`${server.origin}/vault-bench.html`);
    await page.waitForFunction(() => "vaultBench" in window);
    return (await page.evaluate(
      (o) =>
        (window as unknown as { vaultBench: { run: (o: unknown) => Promise<unknown> } }).vaultBench.run(o),
      options,
    )) as Result;
  } finally {
    await page.close();
  }
}

/** Runs every option set in one bare WebKitGTK window under its own Xvfb. */
async function inWebKit(all: BenchOptions[]): Promise<Result[]> {
  const dir = await mkdtemp(join(tmpdir(), "orlo-vault-bench-"));
  const children: ChildProcess[] = [];
  try {
    await writeFile(join(dir, "index.html"), benchHtml(await pagePolicy(), true));
    await writeFile(join(dir, "vault-bench.js"), pageCode);
    await writeFile(join(dir, "seal-worker.js"), workerCode);
    await writeFile(join(dir, "put-worker.js"), putWorkerCode);
    await writeFile(join(dir, "bench-options.js"), `window.vaultBenchOptions = ${JSON.stringify(all)};`);
    await writeFile(join(dir, "report.js"), "");
    const xvfb = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    children.push(xvfb);
    const display = await new Promise<string>((resolve, reject) => {
      xvfb.stdout!.once("data", (d: Buffer) => resolve(d.toString().trim()));
      xvfb.once("exit", () => reject(new Error("Xvfb did not start")));
    });
    const env = {
      ...process.env,
      DISPLAY: `:${display}`,
      XDG_DATA_HOME: join(dir, "data"),
      XDG_CACHE_HOME: join(dir, "cache"),
    };
    const bare = spawn(bareWindow, [dir, join(dir, "report.js")], {
      env,
      stdio: ["ignore", "pipe", "ignore"],
    });
    children.push(bare);
    const results: Result[] = [];
    let buffered = "";
    await new Promise<void>((resolve, reject) => {
      bare.stdout!.on("data", (chunk: Buffer) => {
        buffered += chunk.toString();
        let at: number;
        while ((at = buffered.indexOf("\n")) >= 0) {
          const line = buffered.slice(0, at);
          buffered = buffered.slice(at + 1);
          const text = line.replace(/^\d+ main /, "");
          if (text === "bench done") resolve();
          else if (text.startsWith("bench ")) {
            const out = JSON.parse(text.slice(6)) as { result?: Result; error?: string };
            if (out.error) reject(new Error(`WebKitGTK: ${out.error}`));
            else results.push(out.result!);
          }
        }
      });
      bare.once("exit", (code) => reject(new Error(`bare window exited (${code})`)));
    });
    return results;
  } finally {
    for (const child of children.reverse()) child.kill("SIGKILL");
    await rm(dir, { recursive: true, force: true });
  }
}

function rows(engine: string, attachmentMiB: number, r: Result): string[] {
  const row = (name: string, x: { product: number; floor: number }, target: number) =>
    `  ${name.padEnd(7)} ${x.product.toFixed(0).padStart(7)} ms   floor ${x.floor.toFixed(0).padStart(7)} ms   ratio ${(x.product / x.floor).toFixed(2)} (target ≤ ${target})`;
  const long = r.block.longTask === null ? "" : `, long-task observer ${r.block.longTask.toFixed(0)} ms`;
  const idle = `; idle page, same time: ${r.block.idle.toFixed(0)} ms`;
  return [
    `${engine}, ${r.records} records + ${attachmentMiB} MiB attachments, sealed ${(r.sealedBytes / 1048576).toFixed(1)} MiB, ${r.worker ? `worker (${r.sealedInPage} saves fell back to the page)` : "in the page"}, median of ${ROUNDS}`,
    row("unlock", r.unlock, 1.2),
    row("save", r.save, 1.1),
    `  one change durable ${(r.oneChange ?? r.save.product).toFixed(1)} ms   one 1 KB put ${(r.put1k ?? Number.NaN).toFixed(1)} ms   ratio ${((r.oneChange ?? r.save.product) / (r.put1k ?? Number.NaN)).toFixed(1)} (target ≤ 30 ms and ≤ 10)`,
    ...(r.views
      ? [
          `  views after a change ${r.views.product.toFixed(1)} ms   the same lists over every row ${r.views.floor.toFixed(1)} ms (target ≤ 16 ms)`,
        ]
      : []),
    ...(r.catchUp
      ? [
          `  second window shows one change ${r.catchUp.product.toFixed(1)} ms, entries read ${r.catchUp.entries}   reading the whole vault ${r.catchUp.floor.toFixed(0)} ms (target ≤ 100 ms)`,
        ]
      : []),
    r.compaction
      ? `  compaction ${r.compaction.ms.toFixed(0)} ms, longest block ${r.compaction.ping.toFixed(0)} ms (beside the whole-vault put's block below)`
      : "  compaction: none (every save writes the whole vault)",
    ...(r.journalUnlock
      ? [
          `  unlock over a ${r.journalUnlock.entries}-entry journal ${r.journalUnlock.product.toFixed(0)} ms   base floor ${r.journalUnlock.floor.toFixed(0)} ms   ratio ${(r.journalUnlock.product / r.journalUnlock.floor).toFixed(2)} (target ≤ 1.2)`,
        ]
      : []),
    `  longest main-thread block during a save: ${r.block.ping.toFixed(0)} ms (median ${r.block.medianPing.toFixed(0)} ms; ping loop${long}${idle}) (target ≤ 100)`,
    `  the engine's own block: one IndexedDB put of the sealed text, called on the page: ${r.block.put.toFixed(0)} ms${r.block.workerPut === null ? "" : `, called from a worker: ${r.block.workerPut.toFixed(0)} ms`} (medians of 3)`,
  ];
}

it("unlock and save against their floors, and the longest block during a save", async () => {
  const lines: string[] = [];
  // Each engine's figures are printed as they come: a 32 MiB run on a loaded machine is long.
  const print = (more: string[]) => {
    lines.push(...more);
    console.log(more.join("\n"));
  };
  const all = ATTACHMENTS.map(optionsFor);
  if (ENGINES.includes("chromium")) {
    for (const options of all) print(rows("Chromium", options.attachmentMiB, await inChromium(options)));
  }
  if (ENGINES.includes("webkitgtk")) {
    if (!existsSync(bareWindow)) {
      print([
        "WebKitGTK skipped: build/host/orlo-bare-window is missing (bash bench/host-bench.sh builds it)",
      ]);
    } else {
      for (const options of all) {
        print(rows("WebKitGTK", options.attachmentMiB, (await inWebKit([options]))[0]!));
      }
    }
  }
  expect(lines.length).toBeGreaterThan(0);
});
