// The workspace frame in the end-to-end tests: panes, their menus and the regions.
import type { Locator, Page } from "playwright-core";
import { unlockWith, waitForWorkspace } from "./shell-page";

const WORDS = { 1: "First", 2: "Second", 3: "Third" } as const;
type Pane = 1 | 2 | 3;

export class WorkspaceModel {
  constructor(readonly page: Page) {}

  pane(n: Pane): Locator {
    return n === 1
      ? this.page.getByRole("region", { name: "First note pane" })
      : this.page.getByRole("complementary", { name: `${WORDS[n]} note pane` });
  }

  /** The record title in a pane's navigation path ("Money" without one). */
  async paneTitle(n: Pane): Promise<string> {
    return (await this.pane(n).locator(".ws-path-title").innerText()).trim();
  }

  async entryAction(item: string): Promise<void> {
    await this.pane(1).getByRole("button", { name: "Entry actions" }).click();
    await this.page.getByRole("menuitem", { name: item }).click();
  }

  async paneAction(n: Pane, item: string): Promise<void> {
    await this.page.getByRole("button", { name: `${WORDS[n]} pane actions` }).click();
    await this.page.getByRole("menuitem", { name: item, exact: true }).click();
  }

  /** Picks a transaction in a blank pane's chooser (its expenses or income view). */
  async chooseInPane(n: Pane, title: string, view = "Expenses"): Promise<void> {
    const pane = this.pane(n);
    // A blank pane starts an expense at once; on a phone its sidebar covers the pane.
    await this.closeComposer();
    await pane.getByRole("combobox", { name: "Money view" }).selectOption({ label: view });
    await pane
      .getByRole("button", { name: new RegExp(`^${title}\\b`) })
      .first()
      .click();
    await pane.getByRole("navigation").getByText(title, { exact: true }).waitFor();
  }

  /** Opens transactions in panes 2 and 3 from pane 1's entry actions and their choosers. */
  async openTwoBeside(titles: [string, string]): Promise<void> {
    await this.entryAction("Open transaction in pane");
    await this.chooseInPane(2, titles[0]);
    await this.paneAction(2, "Open new pane");
    await this.chooseInPane(3, titles[1]);
    await this.closeComposer();
  }

  /** A new blank pane starts an expense at once; its Cancel leaves the draft. */
  async closeComposer(): Promise<void> {
    const composer = this.page.getByRole("complementary", { name: "New transaction sidebar" });
    if ((await composer.count()) === 0) return;
    await composer.getByRole("button", { name: "Cancel", exact: true }).click();
    await composer.waitFor({ state: "detached" });
  }

  async toastTexts(): Promise<string[]> {
    return this.page.locator(".toast-text").allInnerTexts();
  }

  async focusedRegion(): Promise<string | null> {
    return this.page.evaluate(
      () => document.activeElement?.closest<HTMLElement>("[data-region]")?.dataset.region ?? null,
    );
  }

  async unlock(): Promise<void> {
    await unlockWith(this.page);
    await waitForWorkspace(this.page);
  }
}
