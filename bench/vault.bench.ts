// Vault benchmark in Chromium: unlock and one committed operation on a 20,000-record
// vault, each printed beside its floor from the same run and as a ratio.
//   npx vite build && npx vitest run --config bench/vault.vitest.config.ts
import { afterAll, beforeAll, expect, it } from "vitest";
import { launchBrowser, type Browser } from "../e2e/support/browser";
import { startPageServer, type PageServer } from "../e2e/support/server";
import { bundleHarness } from "../e2e/harness/build-harness";

const RECORDS = Number(process.env.VAULT_BENCH_RECORDS ?? 20_000);
const ROUNDS = Number(process.env.VAULT_BENCH_ROUNDS ?? 5);

let server: PageServer;
let browser: Browser;

beforeAll(async () => {
  server = await startPageServer();
  const code = await bundleHarness("../../bench/vault-bench-page.ts");
  server.extra.set("/vault-bench.js", { type: "text/javascript; charset=utf-8", body: code });
  server.extra.set("/vault-bench.html", {
    type: "text/html; charset=utf-8",
    body: '<!doctype html><meta charset="utf-8"><title>bench</title><script type="module" src="/vault-bench.js"></script>',
  });
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
});

it("unlock and commit against their floors", async () => {
  const page = await browser.newPage();
  page.on("pageerror", (e) => console.error(e));
  await page.goto(`${server.origin}/vault-bench.html`);
  await page.waitForFunction(() => "vaultBench" in window);
  const result = await page.evaluate(
    (o) => (window as unknown as { vaultBench: { run: (o: unknown) => Promise<any> } }).vaultBench.run(o),
    { records: RECORDS, rounds: ROUNDS },
  );
  const row = (name: string, r: { product: number; floor: number }, target: number) =>
    `${name.padEnd(8)} ${r.product.toFixed(1).padStart(9)} ms   floor ${r.floor.toFixed(1).padStart(9)} ms   ratio ${(r.product / r.floor).toFixed(2)} (target ≤ ${target})`;
  console.log(
    [
      `vault: ${result.records} records, sealed text ${(result.sealedBytes / 1048576).toFixed(1)} MiB, median of ${ROUNDS}`,
      row("unlock", result.unlock, 1.3),
      row("commit", result.commit, 1.5),
    ].join("\n"),
  );
  expect(result.records).toBeGreaterThan(0);
  if (process.env.VAULT_BENCH_PROFILE) {
    const phases = await page.evaluate(
      (o) =>
        (
          window as unknown as { vaultBench: { profile: (o: unknown) => Promise<Record<string, number>> } }
        ).vaultBench.profile(o),
      { records: RECORDS },
    );
    console.log(
      Object.entries(phases)
        .map(([k, v]) => `  ${k.padEnd(24)} ${v.toFixed(1).padStart(9)} ms`)
        .join("\n"),
    );
  }
});
