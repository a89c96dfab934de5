// Page model of the money page: every control found by role and accessible name.
import type { Locator, Page } from "playwright-core";

export class MoneyPageModel {
  constructor(readonly page: Page) {}

  get nav(): Locator {
    return this.page.getByRole("group", { name: "Finance navigation" });
  }
  navButton(label: string): Locator {
    return this.nav.getByRole("button", { name: label, exact: true });
  }
  get monthField(): Locator {
    return this.page.getByLabel("Month", { exact: true });
  }
  get currency(): Locator {
    return this.page.getByRole("combobox", { name: "Currency" });
  }
  get search(): Locator {
    return this.page.getByRole("searchbox", { name: "Search transactions" });
  }
  filter(
    name: "Period filter" | "Category filter" | "Tag filter" | "Account filter" | "Sort transactions",
  ): Locator {
    return this.page.getByRole("combobox", { name });
  }
  get resultLine(): Locator {
    return this.page.getByRole("status").filter({ hasText: /transactions? ·/ });
  }
  button(name: string): Locator {
    return this.page.getByRole("button", { name, exact: true });
  }
  get rows(): Locator {
    return this.page.getByRole("list", { name: /^(Expenses|Income)$/ }).getByRole("listitem");
  }
  async setMonth(month: string): Promise<void> {
    await this.monthField.fill(month);
  }
  /** The summary block's count line ("8 expenses", "2 expenses matching your filters"). */
  countLine(): Locator {
    return this.page.getByText(/^\d+ (expenses?|income payments?)( matching your filters)?$/);
  }
}
