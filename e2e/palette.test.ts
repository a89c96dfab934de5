import AxeBuilder from "@axe-core/playwright";
import { describe, expect, it } from "vitest";
import { screenshot, themeSettled, watchProblems, type Page } from "./support/browser";
import type { Locator } from "playwright-core";
import { Composer, storedContent } from "./support/entry-page";
import { openSeeded, serveBlank, txnRecord, vaultWith, type Txn } from "./support/money-vault";
import { PageSession, inHooks } from "./support/page-session";

const session = inHooks(new PageSession(serveBlank));

/** 150 expenses, one a day from 1 January 2026: "Purchase 001" is the oldest. */
function purchases(): Txn[] {
  return Array.from({ length: 150 }, (_, i) => {
    const day = new Date(Date.UTC(2026, 0, 1 + i)).toISOString().slice(0, 10);
    const n = String(i + 1).padStart(3, "0");
    return {
      title: `Purchase ${n}`,
      date: day,
      amount: `${(i % 40) + 1}.25`,
      category: i % 3 === 0 ? "Groceries" : "Transport",
      tags: i % 10 === 0 ? "work" : "",
    };
  });
}

const WIDE = { width: 1100, height: 760 };
const PHONE = { width: 390, height: 760 };

async function open(viewport = WIDE): Promise<Page> {
  const context = await session.newContext({ viewport, reducedMotion: "reduce" });
  const page = await context.newPage();
  await openSeeded(page, session.server.origin, vaultWith(purchases().map(txnRecord)), "#/notes");
  // The footer shows before the ledger is loaded; keys are for the loaded workspace.
  await page.getByRole("group", { name: "Quick entry" }).waitFor();
  return page;
}

async function noSeriousViolations(page: Page): Promise<void> {
  const result = await new AxeBuilder({ page }).analyze();
  const serious = result.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
  expect(serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)).toEqual([]);
}

/** Switches to the dark theme and lets the page paint it before a picture is taken. */
async function dark(page: Page): Promise<void> {
  await page.evaluate(() => (document.documentElement.dataset.theme = "dark"));
  await themeSettled(page);
}

function palette(page: Page) {
  const dialog = page.getByRole("dialog", { name: "Search ledger and commands" });
  return {
    dialog,
    field: dialog.getByRole("combobox", { name: "Search ledger and commands" }),
    options: dialog.getByRole("listbox", { name: "Transactions and commands" }).getByRole("option"),
  };
}

/**
 * Every result's text in list order. A long list draws only what is in view, so this
 * scrolls it from top to bottom, reading each drawn result at its place in the whole list.
 */
async function allResultTexts(dialog: Locator): Promise<string[]> {
  const listbox = dialog.getByRole("listbox", { name: "Transactions and commands" });
  const texts: string[] = [];
  for (let step = 0; step < 200; step++) {
    const { drawn, atEnd } = await listbox.evaluate(async (list) => {
      const drawn = [...list.querySelectorAll('[role="option"]')].map((option) => ({
        place: Number(option.getAttribute("aria-posinset")),
        size: Number(option.getAttribute("aria-setsize")),
        text: (option as HTMLElement).innerText,
      }));
      const atEnd = list.scrollTop + list.clientHeight >= list.scrollHeight - 1;
      list.scrollTop += list.clientHeight / 2;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return { drawn, atEnd };
    });
    for (const { place, size, text } of drawn) {
      texts.length = size;
      texts[place - 1] = text;
    }
    if (atEnd) break;
  }
  await listbox.evaluate((list) => (list.scrollTop = 0));
  expect(texts.every((text) => typeof text === "string")).toBe(true);
  return texts;
}

describe("command palette", () => {
  it("lists the newest 100 of 150 transactions, then the commands, and opens a transaction", async () => {
    const page = await open();
    const problems = watchProblems(page);
    await page.keyboard.press("Control+k");
    const { dialog, field, options } = palette(page);
    await dialog.waitFor();
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute("role")))
      .toBe("combobox");
    // Only the results in view are drawn; each carries its place in the whole list.
    expect(await options.count()).toBeLessThan(40);
    const texts = await allResultTexts(dialog);
    expect(texts[0]).toContain("Purchase 150");
    expect(texts[99]).toContain("Purchase 051");
    expect(texts[100]).toContain("Settings");
    expect(texts.slice(100).some((t) => t.includes("Purchase"))).toBe(false);
    expect(await dialog.getByText(/^↑ ↓ Navigate/).innerText()).toBe(
      "↑ ↓ Navigate · Enter Open · Esc Close · Showing first 100 transactions",
    );
    await screenshot(page, "palette-wide-light");
    await noSeriousViolations(page);
    await dark(page);
    await screenshot(page, "palette-wide-dark");
    await noSeriousViolations(page);

    // Up from the first result wraps to the last command.
    await page.keyboard.press("ArrowUp");
    const active = dialog.getByRole("option", { selected: true });
    await expect.poll(() => active.getAttribute("aria-posinset")).toBe(String(texts.length));
    expect(await field.getAttribute("aria-activedescendant")).toBe(await active.getAttribute("id"));
    expect(await active.innerText()).toBe(texts.at(-1));

    await field.fill("#work");
    expect((await options.allInnerTexts()).map((t) => /^Purchase \d{3}/.exec(t)?.[0])).toEqual(
      Array.from({ length: 15 }, (_, i) => `Purchase ${String(141 - i * 10).padStart(3, "0")}`),
    );
    expect(await dialog.getByText(/^↑ ↓ Navigate/).innerText()).toBe("↑ ↓ Navigate · Enter Open · Esc Close");

    await field.fill("Purchase 007");
    await page.keyboard.press("Enter");
    await dialog.waitFor({ state: "detached" });
    await page.getByRole("region", { name: "Money details" }).waitFor();
    expect(await page.getByRole("heading", { level: 1, name: "Purchase 007" }).count()).toBe(1);
    expect(problems.errors).toEqual([]);
  });

  it("shows the palette at phone size in both themes", async () => {
    const page = await open(PHONE);
    await page.keyboard.press("Control+k");
    await palette(page).dialog.waitFor();
    await screenshot(page, "palette-phone-light");
    await noSeriousViolations(page);
    await dark(page);
    await screenshot(page, "palette-phone-dark");
    await page.keyboard.press("Escape");
    await palette(page).dialog.waitFor({ state: "detached" });
  });
});

/** True once the element is the focused one. */
async function holdsFocus(target: Locator): Promise<void> {
  await expect.poll(() => target.evaluate((el) => el === document.activeElement)).toBe(true);
}

async function runInPalette(page: Page, query: string): Promise<void> {
  const { dialog, field } = palette(page);
  await page.keyboard.press("Control+k");
  await dialog.waitFor();
  await field.fill(query);
  await page.keyboard.press("Enter");
  await dialog.waitFor({ state: "detached" });
}

describe("focus after running a palette result", () => {
  it("lands on what the result opened: a heading, a sidebar tab, the file field, the composer's amount", async () => {
    const page = await open();
    const first = page.getByRole("region", { name: "First note pane" });
    const composer = page.getByRole("complementary", { name: "New transaction sidebar" });
    const details = page.getByRole("complementary", { name: "Transaction details for Purchase 150" });
    const cases: { query: string; lands: () => Locator }[] = [
      { query: "Purchase 007", lands: () => first.getByRole("heading", { level: 1, name: "Purchase 007" }) },
      { query: "Expenses", lands: () => first.getByRole("heading", { level: 1, name: "Expenses" }) },
      { query: "Purchase 150", lands: () => first.getByRole("heading", { level: 1, name: "Purchase 150" }) },
      { query: "History", lands: () => details.getByRole("button", { name: "History", exact: true }) },
      // Outline opens the sidebar on its Summary tab even while it is open.
      { query: "Outline", lands: () => details.getByRole("button", { name: "Summary", exact: true }) },
      { query: "Add files", lands: () => first.getByLabel("Attach files") },
      { query: "Add expense", lands: () => composer.getByRole("textbox", { name: "Amount" }) },
      { query: "Income", lands: () => first.getByRole("heading", { level: 1, name: "Money coming in" }) },
      { query: "Add income", lands: () => composer.getByRole("textbox", { name: "Amount" }) },
    ];
    for (const { query, lands } of cases) {
      await runInPalette(page, query);
      await holdsFocus(lands());
      if (query === "Purchase 007") await screenshot(page, "palette-opened-transaction");
    }

    // With the second pane active, a transaction opens there and the focus follows it.
    await composer.getByRole("button", { name: "Cancel", exact: true }).click();
    await page.keyboard.press("Control+Shift+Backslash");
    const second = page.getByRole("complementary", { name: "Second note pane" });
    await second.waitFor();
    await second.getByRole("button", { name: "Second pane actions" }).focus();
    await runInPalette(page, "Purchase 042");
    await holdsFocus(second.getByRole("heading", { level: 1, name: "Purchase 042" }));

    // Opened from the rail's search tool, "Enter focus mode" hides the rail: the focus goes to the active pane.
    await page.getByRole("button", { name: "Search ledger and commands" }).focus();
    await runInPalette(page, "Enter focus mode");
    await expect.poll(() => second.evaluate((pane) => pane.contains(document.activeElement))).toBe(true);
  });
});

describe("shortcuts and overlays", () => {
  it("F1 does nothing over the palette, Ctrl+K closes it, Ctrl+, opens the settings and Escape closes them", async () => {
    const page = await open();
    const { dialog } = palette(page);
    await page.keyboard.press("Control+k");
    await dialog.waitFor();
    await page.keyboard.press("F1");
    await page.keyboard.press("Control+k");
    await dialog.waitFor({ state: "detached" });
    expect(await page.getByRole("dialog", { name: "Keyboard shortcuts" }).count()).toBe(0);

    const settings = page.getByRole("main", { name: "Settings" });
    await page.keyboard.press("Control+,");
    await settings.waitFor();
    await page.keyboard.press("Escape");
    await settings.waitFor({ state: "detached" });
    await page.getByRole("group", { name: "Quick entry" }).waitFor();
  });
});

describe("undo and redo keys", () => {
  it("Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y act outside text fields and leave text fields their own undo", async () => {
    const page = await open();
    const alive = async (title: string) =>
      (await storedContent(page)).recs.some(
        (r) => r.title === title && !(r as { archived?: unknown }).archived,
      );

    await page.keyboard.press("Control+n");
    const composer = new Composer(page);
    await composer.root.waitFor();
    await composer.field("Amount").fill("12");
    await composer.field("Description").fill("Undo me");
    await composer.button("Groceries").click();
    await composer.button("Add expense").click();
    await composer.root.waitFor({ state: "detached" });
    await expect.poll(() => alive("Undo me")).toBe(true);

    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press("Control+z");
    await expect.poll(() => alive("Undo me")).toBe(false);
    await page.keyboard.press("Control+Shift+Z");
    await expect.poll(() => alive("Undo me")).toBe(true);
    await page.keyboard.press("Control+z");
    await expect.poll(() => alive("Undo me")).toBe(false);
    await page.keyboard.press("Control+y");
    await expect.poll(() => alive("Undo me")).toBe(true);

    // Inside a text field the keys stay with the field: its own typing is undone, not the ledger.
    await page.evaluate(() => (window.location.hash = "#/notes?library=all&view=expenses"));
    const search = page.getByRole("searchbox", { name: "Search transactions" });
    await search.click();
    await page.keyboard.type("abc");
    await page.keyboard.press("Control+z");
    // (How much one editing undo takes back is the browser's own business.)
    await expect.poll(() => search.inputValue()).not.toBe("abc");
    await page.keyboard.press("Control+Shift+Z");
    await page.keyboard.press("Control+y");
    await page.waitForTimeout(300);
    expect(await alive("Undo me")).toBe(true);
    await page.keyboard.press("Control+z");
    await page.waitForTimeout(300);
    expect(await alive("Undo me")).toBe(true);
  });
});

describe("keyboard help", () => {
  it("opens on F1, finds shortcuts, closes on Escape and gives the focus back", async () => {
    const page = await open();
    const opener = page
      .getByRole("group", { name: "Quick entry" })
      .getByRole("button", { name: "Add income" });
    await opener.focus();
    await page.keyboard.press("F1");
    const help = page.getByRole("dialog", { name: "Keyboard shortcuts" });
    await help.waitFor();
    await screenshot(page, "help-wide-light");
    await noSeriousViolations(page);
    await dark(page);
    await screenshot(page, "help-wide-dark");

    await page.keyboard.type("panes");
    expect(await help.getByRole("heading", { level: 3 }).allTextContents()).toEqual(["Panes"]);
    await page.keyboard.press("Escape");
    await help.waitFor({ state: "detached" });
    await expect.poll(() => opener.evaluate((el) => el === document.activeElement)).toBe(true);
  });

  it("shows the help at phone size in both themes", async () => {
    const page = await open(PHONE);
    await page.keyboard.press("F1");
    const help = page.getByRole("dialog", { name: "Keyboard shortcuts" });
    await help.waitFor();
    await screenshot(page, "help-phone-light");
    await noSeriousViolations(page);
    await dark(page);
    await screenshot(page, "help-phone-dark");
    await noSeriousViolations(page);
  });
});
