    DATE          QWELL         QS
