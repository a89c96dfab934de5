// A browser killed (SIGKILL, its whole process tree) at any moment of a save or a
// compaction of a large vault leaves the previous or the new vault stored, never a broken
// one: saves add journal entries through the backend, compactions write the whole vault
// as a new base through the sealing worker (the first one moving the receipts stored
// inline into file entries), saves that add or remove a receipt write file entries, and
// every reopening decrypts the base, replays the journal, reads the files back and checks
// the result in full.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type Browser, type Page } from "playwright-core";
import { afterAll, beforeAll, expect, it } from "vitest";
import { bundleHarness } from "./harness/build-harness";
import { startPageServer, type PageServer } from "./support/server";

const RECORDS = Number(process.env.DURABILITY_RECORDS ?? 20_000);
const KILLS = Number(process.env.DURABILITY_KILLS ?? 6);

let server: PageServer;
let profile: string;

beforeAll(async () => {
  server = await startPageServer();
  const page = await bundleHarness("./durability-harness.ts");
  const worker = await bundleHarness("../../app/vault/seal-worker.ts");
  server.extra.set("/durability.js", { type: "text/javascript; charset=utf-8", body: page });
  server.extra.set("/seal-worker.js", { type: "text/javascript; charset=utf-8", body: worker });
  server.extra.set("/durability.html", {
    type: "text/html; charset=utf-8",
    body: '<!doctype html><meta charset="utf-8"><title>durability</title><script type="module" src="/durability.js"></script>',
  });
  profile = await mkdtemp(join(tmpdir(), "orlo-durability-"));
}, 300_000);
afterAll(async () => {
  await server?.close();
  await rm(profile, { recursive: true, force: true });
});

/** Chromium on a persistent profile, in its own process group so one signal reaches every process. */
async function launch(): Promise<{ child: ChildProcess; browser: Browser; page: Page }> {
  const child = spawn(
    process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    [
      "--headless=new",
      "--no-sandbox",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      `--user-data-dir=${profile}`,
      "--remote-debugging-port=0",
      "about:blank",
    ],
    { detached: true, stdio: ["ignore", "ignore", "pipe"] },
  );
  const endpoint = await new Promise<string>((resolve, reject) => {
    let seen = "";
    child.stderr!.on("data", (chunk: Buffer) => {
      seen += chunk.toString();
      const found = /DevTools listening on (ws:\S+)/.exec(seen);
      if (found) resolve(found[1]!);
    });
    child.once("exit", () => reject(new Error(`chromium exited: ${seen}`)));
  });
  const browser = await chromium.connectOverCDP(endpoint);
  const page = browser.contexts()[0]!.pages()[0] ?? (await browser.contexts()[0]!.newPage());
  await page.goto(`${server.origin}/durability.html`);
  await page.waitForFunction(() => "durability" in window);
  return { child, browser, page };
}

type Harness = {
  create(records: number): Promise<string>;
  inspect(id: string): Promise<{
    title: string | null;
    rev: number;
    version: string | null;
    journal: number;
    files: string[];
    stored: number;
  }>;
  saveForever(id: string, from: number, compact: boolean, files: boolean): Promise<void>;
  state: { saved: number; started: number; compacting: boolean; compactions: number };
};
const call = <T>(page: Page, fn: (h: Harness, arg: never) => Promise<T> | T, arg?: unknown): Promise<T> =>
  page.evaluate(
    ([source, a]) => {
      const f = new Function(`return (${source})`)() as (h: unknown, a: unknown) => unknown;
      return f((window as unknown as { durability: unknown }).durability, a);
    },
    [fn.toString(), arg] as const,
  ) as Promise<T>;

function killTree(child: ChildProcess): Promise<void> {
  return new Promise((resolve) => {
    child.once("exit", () => resolve());
    process.kill(-child.pid!, "SIGKILL");
  });
}

it("a kill during saves and compactions of a large vault leaves the previous or the new vault", async () => {
  let { child, browser, page } = await launch();
  const id = await call(page, (h, n) => h.create(n), RECORDS);
  let last = (await call(page, (h, i) => h.inspect(i), id)).title;
  const seen: string[] = [];
  for (let kill = 0; kill < KILLS; kill++) {
    const from = kill * 1000;
    // Rounds compact after each save, so the kill also lands in whole-vault writes (the
    // first of them the receipts' move apart), and add and remove receipts as they save.
    const compact = kill % 3 !== 0;
    const files = kill % 3 === 2;
    void call(
      page,
      (h, a: { id: string; from: number; compact: boolean; files: boolean }) =>
        h.saveForever(a.id, a.from, a.compact, a.files),
      { id, from, compact, files },
    ).catch(() => undefined);
    // Let a few saves complete, then kill at a moment that moves from round to round.
    await page.waitForFunction((f) => (window as any).durability.state.saved >= f + 1, from, {
      timeout: 240_000,
      polling: 20,
    });
    await new Promise((r) => setTimeout(r, 150 + kill * 400));
    const progress = await call(page, (h) => ({ ...h.state }));
    await killTree(child);
    await browser.close().catch(() => undefined);
    ({ child, browser, page } = await launch());
    const stored = await call(page, (h, i) => h.inspect(i), id);
    // Saves go on between reading the progress and the kill (a journaled save takes a few
    // milliseconds), so the stored vault may be some saves newer; never older than the last
    // save seen completed, and always one whole save.
    const storedNumber = /^Saved (\d+)$/.exec(stored.title ?? "")?.[1];
    expect(storedNumber, `stored ${stored.title}, progress ${JSON.stringify(progress)}`).toBeDefined();
    expect(
      Number(storedNumber) >= progress.saved,
      `stored ${stored.title}, progress ${JSON.stringify(progress)}`,
    ).toBe(true);
    expect(stored.version).toMatch(/^[0-9a-f]{32}$/);
    // The receipts made at the start are whole, and so is each one added since.
    expect(stored.files.slice(0, 2)).toEqual(["receipt-a", "receipt-b"]);
    seen.push(
      `${stored.title} (saved ${progress.saved}, started ${progress.started}, ` +
        `${compact ? `compacting ${String(progress.compacting)}, ${progress.compactions} compactions, ` : ""}journal ${stored.journal}, ` +
        `receipts ${stored.files.length}, file entries ${stored.stored})`,
    );
    last = stored.title;
  }
  console.log(`after each kill: ${seen.join("; ")}; last ${last}`);
  await killTree(child);
  await browser.close().catch(() => undefined);
}, 1_200_000);
