// Page models of the entry screens: the composer, the transaction page, the details
// sidebar and the receipts block, found by role and accessible name.
import type { Locator, Page } from "playwright-core";
import { PASSPHRASE, storedVaultContent, waitForWorkspace } from "./shell-page";

export class Composer {
  readonly root: Locator;
  constructor(private readonly page: Page) {
    this.root = page.getByRole("complementary", { name: "New transaction sidebar" });
  }
  static async open(page: Page, button = "Add expense"): Promise<Composer> {
    await page.getByRole("group", { name: "Quick entry" }).getByRole("button", { name: button }).click();
    const composer = new Composer(page);
    await composer.root.waitFor();
    return composer;
  }
  field(name: string): Locator {
    return this.root.getByRole("textbox", { name, exact: true });
  }
  combo(name: string): Locator {
    return this.root.getByRole("combobox", { name, exact: true });
  }
  button(name: string): Locator {
    return this.root.getByRole("button", { name, exact: true });
  }
  get status(): Locator {
    return this.root.getByRole("status");
  }
  get error(): Locator {
    return this.root.getByRole("alert");
  }
}

export class TransactionPage {
  readonly details: Locator;
  constructor(readonly page: Page) {
    this.details = page.getByRole("region", { name: "Money details" });
  }
  static async openFirst(page: Page, title: string): Promise<TransactionPage> {
    await page.getByRole("button", { name: title }).first().click();
    const view = new TransactionPage(page);
    await view.details.waitFor();
    return view;
  }
  field(name: string): Locator {
    return this.details.getByRole("textbox", { name, exact: true });
  }
  get status(): Locator {
    // The split editor has a status line of its own; the page's comes last.
    return this.details.getByRole("status").last();
  }
  get error(): Locator {
    return this.details.getByRole("alert");
  }
}

export class DetailsSidebar {
  readonly root: Locator;
  constructor(page: Page) {
    this.root = page.locator("#note-details-sidebar");
  }
  static async open(page: Page): Promise<DetailsSidebar> {
    await page.getByRole("button", { name: "Show right sidebar" }).click();
    const sidebar = new DetailsSidebar(page);
    await sidebar.root.waitFor();
    return sidebar;
  }
}

export class ReceiptsBlock {
  readonly root: Locator;
  constructor(private readonly page: Page) {
    this.root = page.getByRole("region", { name: "Receipts and files" });
  }
  static async reveal(page: Page): Promise<ReceiptsBlock> {
    await page.getByRole("button", { name: "Entry actions" }).click();
    await page.getByRole("menuitem", { name: "Attach receipt" }).click();
    const block = new ReceiptsBlock(page);
    await block.root.waitFor();
    return block;
  }
  async attach(files: { name: string; mimeType: string; buffer: Buffer }[]): Promise<void> {
    await this.root.getByLabel("Attach files").setInputFiles(files);
  }
}

export interface StoredRecord {
  id: string;
  title: string;
  body?: { properties?: { id: string; value: string }[] };
}

/** The stored vault, decrypted in Node with the passphrase (the vault must be protected). */
export async function storedContent(
  page: Page,
  passphrase = PASSPHRASE,
): Promise<{
  recs: StoredRecord[];
  bodies: [string, string][];
  notebook?: { attachments: { name: string; data: string }[] };
}> {
  return (await storedVaultContent(page, passphrase)) as never;
}

/** The stored preferences, decrypted like `storedContent`: what a reload will find. */
export async function storedPrefs(page: Page, passphrase = PASSPHRASE): Promise<Record<string, unknown>> {
  const content = await storedVaultContent(page, passphrase);
  return (content.prefs as Record<string, unknown> | undefined) ?? {};
}

/** The parsed money details of a stored record. */
export function detailsOf(record: StoredRecord): Record<string, string> {
  const property = record.body?.properties?.find((p) => p.id === "vanta-product-details");
  return JSON.parse(property!.value) as Record<string, string>;
}

/**
 * Opens another window on the same vault (it receives the key over the handover, as a
 * window opened from the workspace does) and waits for its workspace.
 */
export async function openSecondWindow(page: Page): Promise<Page> {
  const direct = page.getByRole("button", { name: "Open in new window" });
  const opened = page.context().waitForEvent("page");
  if (await direct.isVisible()) await direct.click();
  else {
    await page.getByRole("button", { name: "Entry actions" }).click();
    await page.getByRole("menuitem", { name: "Open in new window" }).click();
  }
  const other = await opened;
  await waitForWorkspace(other);
  return other;
}
