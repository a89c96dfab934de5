// What one pane shows: the chooser when blank, pane 1's route, or a secondary pane's record.
import type { VaultRecord } from "../../store/types";
import { MoneyPage } from "../money-page/MoneyPage";
import { ReceiptsBlock, type ReceiptsBlockHandle } from "../receipts/ReceiptsBlock";
import type { MoneyRoute, ViewKey } from "../routing/money-routes";
import { RecordRoute } from "../routing/RecordRoute";
import { TransactionRoute } from "../entry/TransactionPage";
import type { PaneNumber } from "./pane-rules";

export const CHOOSE_ENTRY = "Choose an entry to open in this pane.";

export interface PaneContentProps {
  pane: PaneNumber;
  blank: boolean;
  /** Pane 1's parsed route; null for panes 2 and 3. */
  route: MoneyRoute | null;
  hash: string;
  /** The record the pane shows, when it exists and may be shown here. */
  record: VaultRecord | null;
  /** What a secondary pane names (a record or blank-pane id). */
  shownId: string | null;
  receiptsRef: (handle: ReceiptsBlockHandle | null) => void;
  onChoose: (id: string) => void;
  onViewChange: (view: ViewKey) => void;
}

function RecordScreen({
  record,
  receiptsRef,
}: {
  record: VaultRecord;
  receiptsRef: (handle: ReceiptsBlockHandle | null) => void;
}) {
  return (
    <div className="ws-record">
      <RecordRoute
        slug={record.slug}
        screens={{
          transaction: (shown) => (
            <>
              <TransactionRoute id={shown.id} />
              <ReceiptsBlock
                key={shown.id}
                ref={receiptsRef}
                noteId={shown.id}
                title={typeof shown.title === "string" ? shown.title : ""}
              />
            </>
          ),
        }}
      />
    </div>
  );
}

export function PaneContent(props: PaneContentProps) {
  if (props.blank) {
    return (
      <MoneyPage
        key={`chooser-${props.shownId ?? props.pane}`}
        chooser={{ onOpen: (record) => props.onChoose(record.id) }}
      />
    );
  }
  if (props.pane !== 1) {
    return props.record ? (
      <RecordScreen key={props.record.id} record={props.record} receiptsRef={props.receiptsRef} />
    ) : (
      <p className="ws-pane-empty">{CHOOSE_ENTRY}</p>
    );
  }
  const route = props.route;
  if (route?.kind === "record") {
    return props.record ? (
      <RecordScreen key={props.record.id} record={props.record} receiptsRef={props.receiptsRef} />
    ) : (
      <RecordRoute key={route.slug} slug={route.slug} />
    );
  }
  return (
    <MoneyPage
      key={route?.kind === "money" ? (route.folderId ?? "all") : "all"}
      folderId={route?.kind === "money" ? route.folderId : null}
      routeView={route?.kind === "money" ? route.view : "overview"}
      routeAccount={route?.kind === "money" ? route.query.get("account") : null}
      onViewChange={props.onViewChange}
    />
  );
}
