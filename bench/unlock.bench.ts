// Unlock to the first painted overview in Chromium, at 20,000 records: the built app from
// the Enter in the unlock form to the painted "Monthly overview", beside the vault's unlock
// alone (read, key, decrypt, check, the backend's state; no screen) of the same stored vault
// in the same browser, rounds alternating.
//   npx vite build --logLevel warn && npx vitest run --config bench/unlock.vitest.config.ts
import { afterAll, beforeAll, expect, it } from "vitest";
import { launchBrowser, type Browser, type Page } from "../e2e/support/browser";
import { pagePolicy, startPageServer, type PageServer } from "../e2e/support/server";
import { bundleHarness } from "../e2e/harness/build-harness";
import { serveBlank, storeSealed } from "../e2e/support/money-vault";
import { PASSPHRASE } from "../e2e/support/shell-page";
import type { VaultContent } from "../app/store/types";
import { generateVault } from "./vault-generator";
import { median } from "./interaction-harness";

const RECORDS = Number(process.env.UNLOCK_BENCH_RECORDS ?? 20_000);
const ROUNDS = Number(process.env.UNLOCK_BENCH_ROUNDS ?? 5);

let server: PageServer;
let browser: Browser;

beforeAll(async () => {
  server = await startPageServer();
  serveBlank(server);
  const code = await bundleHarness("../../bench/vault-bench-page.ts");
  server.extra.set("/vault-bench.js", { type: "text/javascript; charset=utf-8", body: code });
  server.extra.set("/vault-bench.html", {
    type: "text/html; charset=utf-8",
    body:
      `<!doctype html><meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="${await pagePolicy()}">` +
      '<title>bench</title><script type="module" src="/vault-bench.js"></script>',
  });
  browser = await launchBrowser();
}, 120_000);
afterAll(async () => {
  await browser?.close();
  await server?.close();
});

/** From the Enter that submits the passphrase to the first painted frame showing the overview. */
async function appUnlock(page: Page): Promise<number> {
  await page.goto(`${server.origin}/index.html`);
  const field = page.getByLabel("Passphrase", { exact: true });
  await field.fill(PASSPHRASE);
  await page.evaluate(() => {
    const w = window as unknown as { __unlocked: Promise<number> };
    w.__unlocked = new Promise((resolve) => {
      let start: number | null = null;
      document.addEventListener(
        "keydown",
        (e) => {
          if (e.key === "Enter" && start === null) start = e.timeStamp;
        },
        true,
      );
      const shown = () =>
        [...document.querySelectorAll("h1, h2")].some((h) => h.textContent === "Monthly overview");
      const check = () => {
        if (start !== null && shown()) setTimeout(() => resolve(performance.now() - start!), 0);
        else requestAnimationFrame(check);
      };
      requestAnimationFrame(check);
    });
  });
  await field.press("Enter");
  return page.evaluate(() => (window as unknown as { __unlocked: Promise<number> }).__unlocked);
}

async function vaultUnlock(page: Page): Promise<number> {
  await page.goto(`${server.origin}/vault-bench.html`);
  await page.waitForFunction(() => "vaultBench" in window);
  return page.evaluate(
    (passphrase) =>
      (
        window as unknown as { vaultBench: { unlockStored(p: string): Promise<number> } }
      ).vaultBench.unlockStored(passphrase),
    PASSPHRASE,
  );
}

it("unlock to the first painted overview beside the vault's unlock alone", async () => {
  const content = generateVault({ records: RECORDS, seed: 1 }) as VaultContent;
  const context = await browser.newContext({
    viewport: { width: 1100, height: 760 },
    reducedMotion: "reduce",
  });
  const page = await context.newPage();
  page.on("pageerror", (e) => console.error(e));
  await storeSealed(page, server.origin, content);
  const app: number[] = [];
  const alone: number[] = [];
  // A first opening of each warms the caches of the page's code: not part of the figures.
  await appUnlock(page);
  await vaultUnlock(page);
  for (let round = 0; round < ROUNDS; round++) {
    if (round % 2 === 0) alone.push(await vaultUnlock(page));
    app.push(await appUnlock(page));
    if (round % 2 === 1) alone.push(await vaultUnlock(page));
  }
  await context.close();
  const a = median(app);
  const v = median(alone);
  console.log(
    [
      `unlock: ${content.recs.length} records, median of ${ROUNDS} rounds`,
      `to the painted overview ${a.toFixed(0).padStart(7)} ms   the vault's unlock alone ${v.toFixed(0).padStart(7)} ms   ratio ${(a / v).toFixed(2)} (target ≤ 1.3)`,
    ].join("\n"),
  );
  expect(a).toBeGreaterThan(0);
});
