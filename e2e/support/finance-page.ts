// Page model of the finance screens (recurring, accounts, rules, forecast) and the
// records their scenarios start from; every control found by role and accessible name.
import { mkdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import type { Locator, Page } from "playwright-core";
import type { VaultRecord } from "../../app/store/types";
import { txnRecord, type Txn } from "./money-vault";

/** A recurring plan: a transaction's details plus its schedule property. */
export function planRecord(
  t: Txn,
  schedule: { frequency: "Weekly" | "Monthly" | "Yearly"; anchor?: string; paused?: boolean },
): VaultRecord {
  const rec = txnRecord(t);
  const body = rec.body as unknown as {
    folder: string;
    properties: { id: string; name: string; value: string }[];
  };
  const value = JSON.stringify({
    version: 1,
    frequency: schedule.frequency,
    anchor: schedule.anchor ?? t.date,
    next: t.date,
    paused: schedule.paused ?? false,
  });
  body.properties.push({
    id: "vanta-money-schedule",
    name: "Recurring schedule",
    value,
    type: "text",
  } as never);
  return rec;
}

export const accountData = (name: string, currency: string, opening: string, date = "2026-01-01") => ({
  kind: "account",
  name,
  currency,
  date,
  opening,
});

/** The device day the scenarios run on: a month end, in the page clock's zone. */
export const FIXED_DAY = "2026-01-31";

/** Stops the page's clock on a fixed wall time before the app loads; timers keep running. */
export async function fixClock(page: Page, day = FIXED_DAY): Promise<void> {
  await page.clock.setFixedTime(new Date(`${day}T10:00:00+01:00`));
}

export class FinancePage {
  constructor(readonly page: Page) {}

  async go(view: "recurring" | "accounts" | "forecast" | "rules"): Promise<void> {
    await this.page.evaluate((v) => (window.location.hash = `#/notes?library=all&view=${v}`), view);
  }
  region(name: string): Locator {
    return this.page.getByRole("region", { name, exact: true });
  }
  get editor(): Locator {
    return this.region("Financial review");
  }
  button(name: string, within: Locator | Page = this.page): Locator {
    return within.getByRole("button", { name, exact: true });
  }
  field(name: string, within: Locator | Page = this.page): Locator {
    return within.getByLabel(name, { exact: true });
  }
  card(list: string, name: string): Locator {
    return this.page
      .getByRole("list", { name: list, exact: true })
      .getByRole("listitem", { name, exact: true });
  }
  get status(): Locator {
    return this.page.locator("p.finance-status[role=status]");
  }
  get error(): Locator {
    return this.page.getByRole("alert");
  }

  /** Fills and saves an account in the finance editor. */
  async addAccount(name: string, currency: string, opening: string, date = "2026-01-01"): Promise<void> {
    await this.button("+ Account").click();
    await this.field("Account name", this.editor).fill(name);
    await this.field("Currency", this.editor).selectOption(currency);
    await this.field("Opening date", this.editor).fill(date);
    await this.field("Opening balance", this.editor).fill(opening);
    await this.button("Save", this.editor).click();
    await this.editor.waitFor({ state: "detached" });
  }

  /** Presses a button that opens the finance editor; resolves once the editor is shown. */
  async openEditor(label: string): Promise<Locator> {
    await this.button(label).click();
    await this.editor.waitFor();
    return this.editor;
  }
  async cancelEditor(): Promise<void> {
    await this.button("Cancel", this.editor).click();
    await this.editor.waitFor({ state: "detached" });
  }

  /** Opens the statement matching panel. */
  async openStatementPanel(): Promise<void> {
    await this.openDisclosure("Statement matching & transfer pairing");
  }
  async openDisclosure(name: string): Promise<void> {
    const toggle = this.button(name);
    if ((await toggle.getAttribute("aria-expanded")) !== "true") await toggle.click();
  }
}

const shotsDir = fileURLToPath(new URL("../screenshots/", import.meta.url));

/** The whole scrolling page as e2e/screenshots/{name}.png: the finance screens run long. */
export async function fullScreenshot(page: Page, name: string): Promise<void> {
  await mkdir(shotsDir, { recursive: true });
  await page.screenshot({ path: `${shotsDir}${name}.png`, fullPage: true });
}
