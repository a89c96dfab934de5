import { readFile } from "node:fs/promises";
import AxeBuilder from "@axe-core/playwright";
import { expect, it } from "vitest";
import { screenshot, type Page } from "./support/browser";
import {
  Composer,
  DetailsSidebar,
  ReceiptsBlock,
  TransactionPage,
  detailsOf,
  openSecondWindow,
  storedContent,
} from "./support/entry-page";
import { useShellPage } from "./support/shell-page";

const shell = useShellPage();

async function noSeriousViolations(page: Page): Promise<void> {
  const result = await new AxeBuilder({ page }).analyze();
  const serious = result.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
  expect(serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)).toEqual([]);
}

async function addExpense(page: Page): Promise<Composer> {
  const composer = await Composer.open(page);
  await composer.field("Amount").fill("30,00");
  await composer.field("Description").fill("Market run");
  await composer.root.getByRole("checkbox", { name: "Split across categories" }).check();
  await composer.combo("Split category 1").fill("Groceries");
  await composer.field("Split amount 1").fill("20");
  await composer.field("Split amount 2").fill("10");
  await composer.field("Tags").fill("#Work, home");
  await expect.poll(() => composer.root.getByText("Fully allocated").isVisible()).toBe(true);
  return composer;
}

it("adds an expense with two splits and tags through the composer and stores it", async () => {
  const page = await shell.newPage();
  await shell.openProtected(page);
  const composer = await addExpense(page);
  await screenshot(page, "entry-composer-light");
  await noSeriousViolations(page);
  await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
  await screenshot(page, "entry-composer-dark");
  await noSeriousViolations(page);
  await composer.button("Add expense").click();
  await composer.root.waitFor({ state: "detached" });
  await expect
    .poll(async () => (await storedContent(page)).recs.some((r) => r.title === "Market run"))
    .toBe(true);
  const stored = (await storedContent(page)).recs.find((r) => r.title === "Market run")!;
  expect(stored.id).toMatch(/^note:[0-9a-f-]{36}$/);
  expect(detailsOf(stored)).toMatchObject({
    entryType: "Expense",
    amount: "30.00",
    category: "Split transaction",
    tags: "Work, home",
    splits: JSON.stringify([
      { category: "Groceries", amount: "20" },
      { category: "Other", amount: "10" },
    ]),
  });
});

it("Save & add another keeps a clean next draft; locking with a dirty composer saves it first", async () => {
  const page = await shell.newPage();
  await shell.openProtected(page);
  const composer = await Composer.open(page);
  await composer.field("Amount").fill("4.50");
  await composer.button("Groceries").click();
  await composer.field("Tags").fill("work");
  await composer.button("Save & add another").click();
  await expect.poll(() => composer.status.innerText()).toBe("Expense added.");
  expect(await composer.field("Amount").inputValue()).toBe("");
  expect(await composer.combo("Category").inputValue()).toBe("Groceries");
  expect(await composer.field("Tags").inputValue()).toBe("work");
  await expect
    .poll(() => page.evaluate(() => document.activeElement?.getAttribute("placeholder")))
    .toBe("0.00");

  await composer.field("Amount").fill("7");
  await composer.field("Description").fill("Saved on the way out");
  await Promise.all([page.waitForEvent("load"), page.keyboard.press("Control+Shift+L")]);
  await page.getByRole("button", { name: "Unlock your space" }).waitFor();
  const titles = (await storedContent(page)).recs.map((r) => r.title);
  expect(titles).toContain("Saved on the way out");
  expect(titles.filter((t) => t === "Groceries")).toHaveLength(1);
});

it("edits on the transaction page save once, 700 ms after the last keystroke", async () => {
  const page = await shell.newPage();
  await shell.openProtected(page);
  const composer = await addExpense(page);
  await composer.button("Add expense").click();
  await composer.root.waitFor({ state: "detached" });
  await page.clock.install();
  const view = await TransactionPage.openFirst(page, "Market run");
  expect(await view.status.innerText()).toBe("Changes save automatically on this device.");
  const before = (await storedContent(page)).recs.find((r) => r.title === "Market run")!;
  // The page's time moves only when the test moves it, however slow the machine is.
  await page.clock.pauseAt(Date.now() + 1_000);
  await view.field("Description").fill("Market run, Saturday");
  await page.clock.runFor(500);
  await view.field("Description").fill("Market run on Saturday");
  await page.clock.runFor(650);
  expect(await view.status.innerText()).toBe("Unsaved changes");
  await page.clock.runFor(100);
  await page.clock.resume();
  await expect.poll(() => view.status.innerText()).toBe("Saved on this device");
  const records = (await storedContent(page)).recs;
  expect(records.find((r) => r.id === before.id)!.title).toBe("Market run on Saturday");
  await screenshot(page, "entry-transaction-page-light");
  await noSeriousViolations(page);

  const sidebar = await DetailsSidebar.open(page);
  await sidebar.root.getByRole("button", { name: "History" }).click();
  await screenshot(page, "entry-sidebar-light");
  await noSeriousViolations(page);
  await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
  await sidebar.root.getByRole("button", { name: "Summary" }).click();
  await screenshot(page, "entry-sidebar-dark");
  await page.keyboard.press("Escape");
  await sidebar.root.waitFor({ state: "detached" });
  await screenshot(page, "entry-transaction-page-dark");
  await noSeriousViolations(page);
});

it("a change from a second window while editing refuses the first window's save and keeps its draft", async () => {
  const page = await shell.newPage();
  await shell.openProtected(page);
  const composer = await addExpense(page);
  await composer.button("Add expense").click();
  await composer.root.waitFor({ state: "detached" });
  const first = await TransactionPage.openFirst(page, "Market run");
  const other = await openSecondWindow(page);
  const second = (await other.getByRole("region", { name: "Money details" }).isVisible())
    ? new TransactionPage(other)
    : await TransactionPage.openFirst(other, "Market run");
  await expect.poll(() => second.status.innerText()).toBe("Changes save automatically on this device.");

  // The profile's clock stands still, so the first window's autosave waits until the second has saved.
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 1_000);
  await first.field("Description").fill("Market run, first window");
  expect(await first.status.innerText()).toBe("Unsaved changes");
  await second.field("Tags").fill("weekly");
  // The second saves at once (Enter in a field); the shared clock moves only in steps short of
  // the first's 700 ms.
  await second.field("Tags").press("Enter");
  for (let step = 0; step < 12 && (await second.status.innerText()) !== "Saved on this device"; step++)
    await page.clock.runFor(50);
  await expect.poll(() => second.status.innerText(), { timeout: 15_000 }).toBe("Saved on this device");
  expect(await first.status.innerText()).toBe("Unsaved changes");

  await page.clock.runFor(800);
  await page.clock.resume();
  await expect
    .poll(() => first.error.first().innerText(), { timeout: 15_000 })
    .toBe("This transaction changed in another window. Your draft is still here.");
  expect(await first.field("Description").inputValue()).toBe("Market run, first window");
  expect(await first.status.innerText()).toBe("Unsaved changes");
  await first.error.first().scrollIntoViewIfNeeded();
  await screenshot(page, "entry-transaction-page-conflict-light");
  await noSeriousViolations(page);

  // The second window's change is stored whole; the refused draft wrote nothing.
  const stored = (await storedContent(page)).recs.filter(
    (r) => r.title === "Market run" || r.title === "Market run, first window",
  );
  expect(stored.map((r) => r.title)).toEqual(["Market run"]);
  expect(detailsOf(stored[0]!).tags).toBe("weekly");

  // Discarding takes the stored values, the other window's tags among them.
  await first.details.getByRole("button", { name: "Discard detail changes" }).click();
  await expect.poll(() => first.field("Description").inputValue()).toBe("Market run");
  await expect.poll(() => first.field("Tags").inputValue(), { timeout: 15_000 }).toBe("weekly");
  await expect(first.error.count()).resolves.toBe(0);
});

it("attaches a receipt and downloads it back byte for byte", async () => {
  const page = await shell.newPage();
  await shell.openProtected(page);
  const composer = await addExpense(page);
  await composer.button("Add expense").click();
  await composer.root.waitFor({ state: "detached" });
  await TransactionPage.openFirst(page, "Market run");
  const receipts = await ReceiptsBlock.reveal(page);
  const bytes = Buffer.from(Array.from({ length: 3000 }, (_, i) => (i * 7) % 256));
  await receipts.attach([{ name: "till/slip.bin", mimeType: "", buffer: bytes }]);
  await expect.poll(() => receipts.root.getByRole("status").innerText()).toBe("Attachment saved encrypted");
  await receipts.root.getByText("3 KB · application/octet-stream").waitFor();
  await screenshot(page, "entry-receipts-light");
  await noSeriousViolations(page);
  const [download] = await Promise.all([
    page.waitForEvent("download"),
    receipts.root.getByRole("button", { name: "Download till_slip.bin" }).click(),
  ]);
  expect(download.suggestedFilename()).toBe("till_slip.bin");
  expect(Buffer.compare(await readFile(await download.path()), bytes)).toBe(0);
});

it("works at a phone-sized window in both themes", async () => {
  const page = await shell.newPage();
  await page.setViewportSize({ width: 390, height: 760 });
  await shell.openWorkspace(page);
  const composer = await addExpense(page);
  await screenshot(page, "entry-composer-phone-light");
  await noSeriousViolations(page);
  await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
  await screenshot(page, "entry-composer-phone-dark");
  await noSeriousViolations(page);
  await composer.button("Add expense").click();
  await composer.root.waitFor({ state: "detached" });

  const view = await TransactionPage.openFirst(page, "Market run");
  await view.details.scrollIntoViewIfNeeded();
  await screenshot(page, "entry-transaction-page-phone-dark");
  await noSeriousViolations(page);
  const sidebar = await DetailsSidebar.open(page);
  await screenshot(page, "entry-sidebar-phone-dark");
  await noSeriousViolations(page);
  await page.evaluate(() => document.documentElement.setAttribute("data-theme", "light"));
  await screenshot(page, "entry-sidebar-phone-light");
  await noSeriousViolations(page);
  await page.keyboard.press("Escape");
  await sidebar.root.waitFor({ state: "detached" });
  await screenshot(page, "entry-transaction-page-phone-light");
});
