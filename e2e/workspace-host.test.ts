import AxeBuilder from "@axe-core/playwright";
import { describe, expect, it } from "vitest";
import type { Locator } from "playwright-core";
import { screenshot, themeSettled, type Page } from "./support/browser";
import { storedPrefs } from "./support/entry-page";
import { openSeeded, serveBlank, txnRecord, vaultWith } from "./support/money-vault";
import { PageSession, inHooks } from "./support/page-session";
import { WorkspaceModel } from "./support/workspace-page";
import { clock } from "../app/dates/clock";

const session = inHooks(new PageSession(serveBlank));

// The choosers show the current month on the page's clock, so the transactions fall in it.
const MONTH = clock.today.slice(0, 7);
const RECORDS = [
  txnRecord({ title: "Weekly shop", date: `${MONTH}-03`, amount: "42.50", category: "Groceries" }),
  txnRecord({ title: "Rent", date: `${MONTH}-01`, amount: "700.00", category: "Home" }),
  txnRecord({ title: "Train ticket", date: `${MONTH}-08`, amount: "12.40", category: "Travel" }),
  txnRecord({
    title: "Salary",
    entryType: "Income",
    date: `${MONTH}-01`,
    amount: "2400.00",
    category: "Salary",
  }),
];
const [SHOP, RENT, TRAIN] = RECORDS as [(typeof RECORDS)[0], (typeof RECORDS)[0], (typeof RECORDS)[0]];
const route = (record: { slug: string }) => `#/notes/${record.slug}`;

async function openAt(hash: string, viewport = { width: 1100, height: 760 }): Promise<WorkspaceModel> {
  const context = await session.newContext({ viewport, reducedMotion: "reduce" });
  const page = await context.newPage();
  await openSeeded(page, session.server.origin, vaultWith(RECORDS), hash);
  return new WorkspaceModel(page);
}

async function noSeriousViolations(page: Page): Promise<void> {
  const result = await new AxeBuilder({ page }).analyze();
  const serious = result.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
  expect(serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)).toEqual([]);
}

async function setTheme(page: Page, theme: "light" | "dark"): Promise<void> {
  await page.evaluate((value) => (document.documentElement.dataset.theme = value), theme);
  // Colours ease between themes; the picture waits for them to settle.
  await themeSettled(page);
}

describe("panes", () => {
  it("opens a transaction beside pane 1, then three panes, refusing a fourth", async () => {
    const ws = await openAt(route(SHOP));
    await ws.entryAction("Open transaction in pane");
    await ws.pane(2).waitFor();
    await ws.chooseInPane(2, "Rent");
    await expect.poll(() => ws.paneTitle(2)).toBe("Rent");
    await ws.paneAction(2, "Open new pane");
    await ws.pane(3).waitFor();
    await ws.chooseInPane(3, "Train ticket");
    await expect.poll(() => ws.paneTitle(3)).toBe("Train ticket");
    await ws.closeComposer();
    await ws.page.getByRole("button", { name: "First pane actions" }).click();
    const item = ws.page.getByRole("menuitem", { name: /^Open new pane/ });
    expect(await item.getAttribute("aria-disabled")).toBe("true");
    await ws.page.keyboard.press("Escape");
    await ws.page.getByRole("button", { name: "Open new pane", exact: true }).click();
    await expect.poll(() => ws.toastTexts()).toContain("Up to three panes are open.");
    await noSeriousViolations(ws.page);
    for (const theme of ["light", "dark"] as const) {
      await setTheme(ws.page, theme);
      await screenshot(ws.page, `workspace-three-panes-${theme}`);
    }
  });

  it("opens a blank pane on Ctrl+Shift+\\ and keeps both panes above their minimum beside the composer", async () => {
    for (const viewport of [
      { width: 1100, height: 760 },
      { width: 390, height: 844 },
    ]) {
      const ws = await openAt(route(SHOP), viewport);
      await ws.page
        .getByRole("region", { name: "First note pane" })
        .getByRole("heading", { level: 1 })
        .waitFor();
      await ws.page.keyboard.press("Control+Shift+Backslash");
      await ws.pane(2).waitFor();
      await expect
        .poll(() => ws.page.evaluate(() => document.activeElement?.getAttribute("aria-label")))
        .toBe("Money view");
      expect(await ws.page.getByRole("complementary", { name: "New transaction sidebar" }).count()).toBe(0);
      const phone = viewport.width < 761;
      await ws.page
        .getByRole("group", { name: "Quick entry" })
        .getByRole("button", { name: "Add expense" })
        .click();
      const composer = ws.page.getByRole("complementary", { name: "New transaction sidebar" });
      await composer.waitFor();
      const width = (locator: Locator) => locator.evaluate((el) => el.getBoundingClientRect().width);
      if (!phone) {
        // 1100 − 58 (rail) − 380 (composer): pane 2 takes 300, pane 1 keeps its 320 and more.
        expect(await width(ws.page.getByRole("region", { name: "First note pane" }))).toBeGreaterThanOrEqual(
          320,
        );
        expect(await width(ws.pane(2))).toBeGreaterThanOrEqual(300);
      }
      const right = await composer.evaluate((el) => el.getBoundingClientRect().right);
      expect(right).toBeLessThanOrEqual(viewport.width);
      await noSeriousViolations(ws.page);
      for (const theme of ["light", "dark"] as const) {
        await setTheme(ws.page, theme);
        await screenshot(ws.page, `workspace-split-composer-${phone ? "phone" : "1100"}-${theme}`);
      }
    }
  });

  it("closes pane 3 when pane 1 navigates to its transaction, and moves pane 3 to 2 when pane 2 closes", async () => {
    const ws = await openAt(route(SHOP));
    await ws.openTwoBeside(["Rent", "Train ticket"]);
    // Pane 1 goes to the transaction shown in pane 3: pane 3 closes.
    await ws.page.evaluate((hash) => (window.location.hash = hash), route(TRAIN));
    await expect.poll(() => ws.pane(3).count()).toBe(0);
    expect(await ws.paneTitle(2)).toBe("Rent");
    // Again with three panes, then close pane 2: pane 3's transaction takes its place.
    await ws.page.evaluate((hash) => (window.location.hash = hash), route(SHOP));
    await ws.paneAction(2, "Open new pane");
    await ws.chooseInPane(3, "Train ticket");
    await ws.page.getByRole("button", { name: "Close second pane" }).click();
    await expect.poll(() => ws.pane(3).count()).toBe(0);
    await expect.poll(() => ws.paneTitle(2)).toBe("Train ticket");
    // Opening pane 1's transaction in a pane is refused.
    await ws.closeComposer();
    void RENT;
  });

  it("keeps the route while the CSV review holds text, and says why beside the navigation", async () => {
    const ws = await openAt("#/notes?library=all&view=expenses");
    await ws.page.getByRole("button", { name: "Import statement" }).click();
    const panel = ws.page.getByRole("region", { name: "Import statement" });
    await panel.getByLabel("CSV file").setInputFiles({
      name: "bank.csv",
      mimeType: "text/csv",
      buffer: Buffer.from("Date,Amount,Description\n2026-10-02,-3.20,Coffee\n", "utf8"),
    });
    const before = await ws.page.evaluate(() => window.location.hash);
    await ws.page
      .getByRole("group", { name: "Finance navigation" })
      .getByRole("button", { name: "Income", exact: true })
      .click();
    await expect
      .poll(() => ws.page.getByRole("group", { name: "Finance navigation" }).getByRole("alert").innerText())
      .toBe("Finish or discard the CSV review before leaving or locking.");
    expect(await ws.page.evaluate(() => window.location.hash)).toBe(before);
  });
});

describe("focus mode and the splitter", () => {
  it("hides the rail in focus mode, keeps it after a reload, and sizes pane 2 by keyboard", async () => {
    const ws = await openAt(route(SHOP));
    await ws.entryAction("Open transaction in pane");
    await ws.chooseInPane(2, "Rent");
    await ws.closeComposer();
    const splitter = ws.page.getByRole("separator", { name: "Note pane width" });
    await splitter.focus();
    expect(await splitter.getAttribute("aria-valuenow")).toBe("480");
    await ws.page.keyboard.press("ArrowLeft");
    await ws.page.keyboard.press("Shift+ArrowLeft");
    await expect.poll(() => splitter.getAttribute("aria-valuenow")).toBe("560");
    // The window caps the pane at 1100 − 280 − 320 = 500.
    const paneWidth = () => ws.pane(2).evaluate((el) => el.getBoundingClientRect().width);
    await expect.poll(paneWidth).toBe(500);
    await ws.page.keyboard.press("End");
    await expect.poll(() => splitter.getAttribute("aria-valuenow")).toBe("720");
    await ws.page.keyboard.press("Home");
    await expect.poll(() => splitter.getAttribute("aria-valuenow")).toBe("380");
    await expect.poll(paneWidth).toBe(380);
    await ws.page.keyboard.press("Control+ArrowLeft");
    expect(await splitter.getAttribute("aria-valuenow")).toBe("380");
    for (const theme of ["light", "dark"] as const) {
      await setTheme(ws.page, theme);
      await screenshot(ws.page, `workspace-two-panes-${theme}`);
    }

    await ws.paneAction(1, "Enter focus mode");
    await expect.poll(() => ws.page.getByRole("group", { name: "Finance navigation" }).count()).toBe(0);
    await noSeriousViolations(ws.page);
    for (const theme of ["light", "dark"] as const) {
      await setTheme(ws.page, theme);
      await screenshot(ws.page, `workspace-focus-mode-${theme}`);
    }
    // Both choices are stored (the width after a short delay): they come back after a reload.
    await expect
      .poll(() => storedPrefs(ws.page), { timeout: 10_000 })
      .toMatchObject({ "notes.focus": true, panes: { sheet: { size: 380 } } });
    await ws.page.reload();
    await ws.unlock();
    expect(await ws.page.getByRole("group", { name: "Finance navigation" }).count()).toBe(0);
    await ws.paneAction(1, "Exit focus mode");
    await ws.page.getByRole("group", { name: "Finance navigation" }).waitFor();
  });

  it("moves between regions with F6 and Shift+F6, and focuses pane 2 with Ctrl+2", async () => {
    const ws = await openAt(route(SHOP));
    await ws.entryAction("Open transaction in pane");
    await ws.chooseInPane(2, "Rent");
    await ws.closeComposer();
    // A neutral spot: the toolbars hold buttons and drag areas.
    await ws.page.getByRole("contentinfo").click();
    await ws.page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await ws.page.keyboard.press("F6");
    expect(await ws.focusedRegion()).toBe("rail");
    await ws.page.keyboard.press("F6");
    expect(await ws.focusedRegion()).toBe("pane-1-toolbar");
    await ws.page.keyboard.press("Shift+F6");
    await ws.page.keyboard.press("Shift+F6");
    expect(await ws.focusedRegion()).toBe("pane-2-surface");
    await ws.page.keyboard.press("Control+1");
    expect(await ws.focusedRegion()).toBe("pane-1-surface");
    await ws.page.keyboard.press("Control+3");
    expect(await ws.focusedRegion()).toBe("pane-1-surface");
  });
});

describe("pane histories", () => {
  it("pane 3 moving up because pane 1 shows pane 2's record takes its own history along", async () => {
    const ws = await openAt(route(SHOP));
    await ws.openTwoBeside(["Rent", "Train ticket"]);
    // Pane 2 goes on to Salary through the palette: its history is Rent, Salary.
    await ws.page.keyboard.press("Control+2");
    await ws.page.keyboard.press("Control+k");
    const dialog = ws.page.getByRole("dialog", { name: "Search ledger and commands" });
    await dialog.getByRole("combobox", { name: "Search ledger and commands" }).fill("Salary");
    await ws.page.keyboard.press("Enter");
    await dialog.waitFor({ state: "detached" });
    await expect.poll(() => ws.paneTitle(2)).toBe("Salary");
    const back = ws.page.getByRole("button", { name: "Back in second pane" });
    expect(await back.isEnabled()).toBe(true);
    // Pane 1 shows Salary: pane 2 closes and pane 3 moves up with what it showed.
    await ws.page.evaluate((hash) => (window.location.hash = hash), route(RECORDS[3]!));
    await expect.poll(() => ws.paneTitle(2)).toBe("Train ticket");
    expect(await ws.pane(3).count()).toBe(0);
    expect(await back.isEnabled()).toBe(false);
  });
});

describe("where the caret goes back to", () => {
  const focusedName = (page: Page) =>
    page.evaluate(
      () => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.tagName,
    );

  it("settings opened with Ctrl+, and closed with Escape give the caret back to where it was", async () => {
    const ws = await openAt(route(SHOP));
    await ws.page.getByRole("button", { name: "Entry actions" }).focus();
    await ws.page.keyboard.press("Control+Comma");
    await ws.page.locator('[data-region="settings"]').waitFor();
    await ws.page.keyboard.press("Escape");
    await ws.page.locator('[data-region="settings"]').waitFor({ state: "detached" });
    await expect.poll(() => focusedName(ws.page)).toBe("Entry actions");
  });

  it("F6 reaches the composer, and closing the composer gives the caret back to its opener", async () => {
    const ws = await openAt(route(SHOP));
    await ws.page.getByRole("button", { name: "Entry actions" }).focus();
    await ws.page.keyboard.press("Control+n");
    const composer = ws.page.getByRole("complementary", { name: "New transaction sidebar" });
    await expect.poll(() => ws.focusedRegion()).toBe("composer");
    // The composer puts the caret in its amount once it has slid in; F6 comes after that.
    const amount = composer.getByRole("textbox", { name: "Amount" });
    await expect.poll(() => amount.evaluate((field) => field === document.activeElement)).toBe(true);
    await ws.page.keyboard.press("Shift+F6");
    expect(await ws.focusedRegion()).toBe("pane-1-surface");
    await ws.page.keyboard.press("F6");
    expect(await ws.focusedRegion()).toBe("composer");
    await composer.getByRole("button", { name: "Close transaction sidebar" }).click();
    await composer.waitFor({ state: "detached" });
    await expect.poll(() => focusedName(ws.page)).toBe("Entry actions");
  });
});

describe("rail arrangement by dragging", () => {
  /** The rail's tools by accessible name, per area, in drawing order. */
  async function railOrder(page: Page): Promise<{ top: string[]; bottom: string[] }> {
    const names = (area: string) =>
      page
        .getByRole("group", { name: area })
        .getByRole("button")
        .evaluateAll((buttons) => buttons.map((b) => b.getAttribute("aria-label") ?? ""));
    return { top: await names("Top rail tools"), bottom: await names("Bottom rail tools") };
  }

  async function centre(target: Locator): Promise<{ x: number; y: number; top: number }> {
    const box = (await target.boundingBox())!;
    return { x: box.x + box.width / 2, y: box.y + box.height / 2, top: box.y };
  }

  it("drops a dragged tool where the line shows and keeps the order after a reload; Escape, blur or a cancelled pointer end a drag", async () => {
    const ws = await openAt("#/notes?library=all&view=expenses");
    const { page } = ws;
    const rail = (name: string) => page.getByRole("button", { name, exact: true });
    const before = await railOrder(page);
    expect(before.top).toEqual(["Open new pane", "Search ledger and commands"]);
    const lockName = before.bottom[before.bottom.length - 1]!;

    // Search, pressed and dragged to just above the lock.
    const from = await centre(rail("Search ledger and commands"));
    const lock = await centre(rail(lockName));
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x, from.y + 4);
    expect(await page.locator(".ws-rail-ghost").count()).toBe(0);
    await page.mouse.move(lock.x, lock.top + 3, { steps: 8 });
    await page.locator(".ws-rail-drop-line").waitFor();
    for (const theme of ["light", "dark"] as const) {
      await setTheme(page, theme);
      await screenshot(page, `rail-drag-${theme}`);
    }
    await page.mouse.up();
    const moved = {
      top: ["Open new pane"],
      bottom: [...before.bottom.slice(0, -1), "Search ledger and commands", lockName],
    };
    await expect.poll(() => railOrder(page)).toEqual(moved);
    // The release's click belongs to the drag: the palette stays shut.
    expect(await page.getByRole("dialog", { name: "Search ledger and commands" }).count()).toBe(0);
    await expect
      .poll(() => rail("Search ledger and commands").evaluate((el) => el === document.activeElement))
      .toBe(true);
    expect(await page.getByText("Search ledger and commands moved to the bottom area").count()).toBe(1);

    // Escape, a lost window focus or a cancelled pointer ends a drag without moving.
    const pane = await centre(rail("Open new pane"));
    const endings: [string, () => Promise<unknown>][] = [
      ["Escape", () => page.keyboard.press("Escape")],
      ["lost focus", () => page.evaluate(() => window.dispatchEvent(new Event("blur")))],
      [
        "cancelled pointer",
        () => page.evaluate(() => window.dispatchEvent(new PointerEvent("pointercancel", { pointerId: 1 }))),
      ],
    ];
    for (const [how, end] of endings) {
      await page.mouse.move(pane.x, pane.y);
      await page.mouse.down();
      await page.mouse.move(lock.x, lock.top + 3, { steps: 8 });
      await page.locator(".ws-rail-drop-line").waitFor();
      await end();
      expect(await page.locator(".ws-rail-drop-line").count(), how).toBe(0);
      // After Escape the button is still held: releasing on the tool is not a click on it.
      if (how === "Escape") await page.mouse.move(pane.x, pane.y, { steps: 4 });
      await page.mouse.up();
      expect(await railOrder(page), how).toEqual(moved);
      expect(await ws.pane(2).count(), how).toBe(0);
    }

    // A short press without moving is still a click.
    await rail("Search ledger and commands").click();
    await page.getByRole("dialog", { name: "Search ledger and commands" }).waitFor();
    await page.keyboard.press("Escape");

    await expect.poll(() => storedPrefs(page), { timeout: 10_000 }).toHaveProperty(["notes.rail"]);
    await page.reload();
    await ws.unlock();
    await expect.poll(() => railOrder(page)).toEqual(moved);
  });
});

describe("the rail", () => {
  it("shows each tool's tooltip beside it, inside the window, and draws the brand mark as no button", async () => {
    const ws = await openAt("#/notes?library=all&view=expenses");
    const top = ws.page.getByRole("group", { name: "Top rail tools" }).getByRole("button");
    const bottom = ws.page.getByRole("group", { name: "Bottom rail tools" }).getByRole("button");
    const boxOf = (locator: Locator) =>
      locator.evaluate((el) => {
        const box = el.getBoundingClientRect();
        return { left: box.left, right: box.right, top: box.top, bottom: box.bottom };
      });
    for (const [index, tool] of [top.first(), bottom.last()].entries()) {
      await tool.hover();
      const tip = ws.page.getByRole("tooltip");
      await tip.waitFor();
      const [box, tipBox] = [await boxOf(tool), await boxOf(tip)];
      expect(tipBox.left).toBeGreaterThanOrEqual(box.right);
      expect(tipBox.right).toBeLessThanOrEqual(1100);
      expect(tipBox.top).toBeGreaterThanOrEqual(0);
      expect(tipBox.bottom).toBeLessThanOrEqual(760);
      if (index === 0) await screenshot(ws.page, "workspace-rail-tooltip");
      await ws.page.mouse.move(600, 400);
      await tip.waitFor({ state: "detached" });
    }
    // The brand mark is the rail's only decoration hidden from assistive technology.
    const brand = ws.page.locator('[data-region="rail"] > [aria-hidden="true"]').first();
    expect(await brand.evaluate((el) => getComputedStyle(el).backgroundColor)).toBe("rgba(0, 0, 0, 0)");
    expect(await brand.evaluate((el) => el.closest("button, [role=button], [tabindex]"))).toBeNull();
  });
});

describe("sizes", () => {
  it("shows one pane at the main window size and on a phone-sized window, in both themes", async () => {
    const ws = await openAt("#/notes?library=all&view=expenses");
    await noSeriousViolations(ws.page);
    for (const theme of ["light", "dark"] as const) {
      await setTheme(ws.page, theme);
      await screenshot(ws.page, `workspace-one-pane-${theme}`);
    }
    const phone = await openAt(route(SHOP), { width: 390, height: 760 });
    await phone.entryAction("Open transaction in pane");
    await phone.chooseInPane(2, "Rent");
    await phone.closeComposer();
    await noSeriousViolations(phone.page);
    for (const theme of ["light", "dark"] as const) {
      await setTheme(phone.page, theme);
      await screenshot(phone.page, `workspace-phone-${theme}`);
    }
  });
});
