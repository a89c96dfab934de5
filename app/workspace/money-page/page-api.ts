// What the money page hands to each of its views.
import type { EntryType } from "../../money/money-details";
import type { TransactionRow } from "../../money/transactions";
import type { ViewKey } from "../routing/money-routes";
import type { PageAction, PageState } from "../state/page-state";

export interface PageApi {
  state: PageState;
  update: (action: PageAction) => void;
  /** The page's transaction rows (of its folder, when it has one). */
  rows: readonly TransactionRow[];
  /** Every folder's rows (account balances count them all). */
  allRows: readonly TransactionRow[];
  folderId: string | null;
  today: string;
  switchView: (view: ViewKey, category?: string) => void;
  startEntry: (entryType: EntryType) => void;
  openRow: (row: TransactionRow) => void;
}
